/*
 * Opens a command's input once, from a path or, for "-", from standard input, recognises its
 * format by its first bytes, and then lends the one stream to each reader that asks for the same
 * path. open_input must succeed before anything can be lent; other paths and modes go to the
 * default file provider. A stream without a known size, such as a pipe, is first read whole into
 * memory, since both the signature check and every new reader go back to its start.
 */
#include "input_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "files/memory_file_provider.h"
#include "files/stdio_file_provider.h"
#include "files/stdio_file_stream.h"
#include "report.h"

namespace {

// The input stream lent to one reader: the reader's close leaves it open for the next.
class LentStream final : public FileStream
{
public:
    explicit LentStream(FileStream& stream) : stream_(stream) {}
    std::int32_t read(void* buffer, std::int32_t count) override { return stream_.read(buffer, count); }
    std::int32_t write(const void*, std::int32_t) override { return 0; }
    std::int64_t size() override { return stream_.size(); }
    std::int64_t tell() override { return stream_.tell(); }
    void seek(std::int64_t position) override { stream_.seek(position); }
    [[nodiscard]] bool close() override { return true; }
    [[nodiscard]] std::error_code error() const override { return stream_.error(); }

private:
    // Not owned: the InputFile that lent the stream must outlive the reader.
    FileStream& stream_;
};

std::unique_ptr<FileStream> open_standard_input()
{
    // A handle of its own, so that closing it leaves the process's descriptor alone.
    const int descriptor = dup(STDIN_FILENO);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "rb");
    // fdopen takes over the descriptor only when it succeeds, so after a failure it must be closed
    // here.
    if (file == nullptr) {
        close(descriptor);
        return nullptr;
    }
    return std::make_unique<StdioFileStream>(file);
}

// The whole of a stream that cannot be measured, as a stream in memory; null when it holds more than
// max_piped_bytes.
std::unique_ptr<FileStream> read_whole(FileStream& stream)
{
    const auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    constexpr std::int32_t block = 1 << 20;
    for (;;) {
        const std::size_t kept = bytes->size();
        // Grows by a whole block and is then cut to what arrived, so a short read of 300 bytes
        // adds 300. A negative result counts as none.
        bytes->resize(kept + std::size_t(block));
        const std::int32_t got = stream.read(bytes->data() + kept, block);
        bytes->resize(kept + std::size_t(std::max(got, 0)));
        if (std::int64_t(bytes->size()) > InputFile::max_piped_bytes) return nullptr;
        if (got <= 0) break;
    }
    bytes->shrink_to_fit();
    return std::make_unique<MemoryFileStream>(bytes);
}

}  // namespace

bool InputFile::open_input(const std::string& path)
{
    path_ = path;
    stream_ = path == "-" ? open_standard_input() : default_file_provider.open(path, OpenMode::Read);
    if (!stream_) return fail(path, "cannot be opened");
    if (stream_->size() < 0) {
        stream_ = read_whole(*stream_);
        if (!stream_)
            return fail(path, "is a stream of more than " + std::to_string(max_piped_bytes >> 20) +
                                  " MiB, more than gamedata reads from a pipe");
    }
    // A file shorter than the signature is no error: only the bytes that were read are passed on
    // for recognition.
    std::array<std::uint8_t, format_signature_size> start{};
    const std::int32_t got = stream_->read(start.data(), std::int32_t(start.size()));
    stream_->seek(0);
    format_ = recognise_format(path, std::span(start.data(), std::size_t(std::max(got, 0))));
    return true;
}

std::unique_ptr<FileStream> InputFile::open(const std::string& path, std::uint32_t mode)
{
    if (path != path_ || mode != OpenMode::Read || !stream_) return default_file_provider.open(path, mode);
    // The lent streams share one position, so opening the path again also moves a reader that is
    // still at work.
    stream_->seek(0);
    return std::make_unique<LentStream>(*stream_);
}

std::error_code InputFile::last_error() const
{
    return default_file_provider.last_error();
}
