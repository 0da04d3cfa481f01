/*
 * Gives a command one input stream that can be read again from its start, and standard output,
 * through the file provider interface. open_input keeps the stream, replaces it with a copy in
 * memory when its size is negative, and tells the format from its first bytes. open then rewinds
 * that stream and lends it to a reader asking for the input's path, so lent streams share one
 * position and two cannot be read side by side. The outcome of opening standard output sits in
 * output_error_, and last_error picks between it and the default provider's error.
 */
#include "command_files.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
    // Borrowed from CommandFiles::stream_: a lent stream must not be used after another open_input
    // or once its CommandFiles is gone.
    FileStream& stream_;
};

// A stream of its own on a copy of one of the process's descriptors, so that closing it leaves that one
// alone; null, with errno set, when it cannot be made.
std::unique_ptr<StdioFileStream> stream_on_copy(int descriptor, const char* how)
{
    const int copy = dup(descriptor);
    std::FILE* file = copy < 0 ? nullptr : fdopen(copy, how);
    if (file == nullptr) {
        // close may change errno, so the reason is put aside and restored for the caller, which
        // reads it after a null result.
        const int reason = errno;
        if (copy >= 0) close(copy);
        errno = reason;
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
        bytes->resize(kept + std::size_t(block));
        const std::int32_t got = stream.read(bytes->data() + kept, block);
        // The vector grows by a whole block before the read and is cut back to what arrived. A
        // negative count would wrap in the cast, so it counts as 0.
        bytes->resize(kept + std::size_t(std::max(got, 0)));
        if (std::int64_t(bytes->size()) > CommandFiles::max_piped_bytes) return nullptr;
        if (got <= 0) break;
    }
    bytes->shrink_to_fit();
    return std::make_unique<MemoryFileStream>(bytes);
}

}  // namespace

bool CommandFiles::open_input(const std::string& path)
{
    path_ = path;
    stream_ =
        path == "-" ? stream_on_copy(STDIN_FILENO, "rb") : default_file_provider.open(path, OpenMode::Read);
    if (!stream_) return fail(path, "cannot be opened");
    if (stream_->size() < 0) {
        // read_whole finishes with the old stream before the assignment destroys it.
        stream_ = read_whole(*stream_);
        if (!stream_)
            return fail(path, "is a stream of more than " + std::to_string(max_piped_bytes >> 20) +
                                  " MiB, more than gamedata reads from a pipe");
    }
    std::array<std::uint8_t, format_signature_size> start{};
    // An input shorter than the signature gives a shorter span, an empty one an empty span.
    const std::int32_t got = stream_->read(start.data(), std::int32_t(start.size()));
    stream_->seek(0);
    format_ = recognise_format(path, std::span(start.data(), std::size_t(std::max(got, 0))));
    return true;
}

std::unique_ptr<FileStream> CommandFiles::open(const std::string& path, std::uint32_t mode)
{
    standard_output_ = path == "-" && (mode & OpenMode::Write);
    if (standard_output_) return open_standard_output();
    if ((mode & OpenMode::Read) &&
        std::find(read_paths_.begin(), read_paths_.end(), path) == read_paths_.end())
        read_paths_.push_back(path);
    // Only the exact input path opened for plain reading gets the lent stream; the same name in
    // another mode is opened afresh.
    if (path != path_ || mode != OpenMode::Read || !stream_) return default_file_provider.open(path, mode);
    stream_->seek(0);
    return std::make_unique<LentStream>(*stream_);
}

std::unique_ptr<FileStream> CommandFiles::open_standard_output()
{
    std::unique_ptr<StdioFileStream> stream = stream_on_copy(STDOUT_FILENO, "wb");
    *output_error_ = stream ? std::error_code() : std::error_code(errno, std::generic_category());
    if (stream) stream->report_errors_to(output_error_);
    return stream;
}

std::error_code CommandFiles::last_error() const
{
    return standard_output_ ? *output_error_ : default_file_provider.last_error();
}
