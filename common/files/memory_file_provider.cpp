#include "files/memory_file_provider.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

std::int32_t MemoryFileStream::read(void* buffer, std::int32_t count)
{
    const auto size = static_cast<std::int64_t>(bytes_->size());
    const std::int64_t available = std::max<std::int64_t>(0, size - position_);
    const auto n = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, available));
    if (n > 0) std::memcpy(buffer, bytes_->data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int32_t MemoryFileStream::write(const void* buffer, std::int32_t count)
{
    if (count <= 0) return 0;
    const std::size_t end = std::size_t(position_) + std::size_t(count);
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (std::size_t(position_) == bytes_->size()) {
        // Appending, as every saver does: no zeros written first only to be overwritten.
        bytes_->insert(bytes_->end(), in, in + count);
    } else {
        if (end > bytes_->size()) bytes_->resize(end);
        std::memcpy(bytes_->data() + position_, in, std::size_t(count));
    }
    position_ = static_cast<std::int64_t>(end);
    return count;
}

namespace {

// The new content of a file, which takes the file's name when the stream is closed without a failure.
class PendingMemoryFile final : public FileStream
{
public:
    // expected_size: the size of the file being replaced, as a guess of what will be written.
    PendingMemoryFile(std::shared_ptr<MemoryFileProvider::Files> files, std::string name,
                      MemoryFileProvider::WriteFaults faults, std::size_t expected_size)
        : files_(std::move(files)), name_(std::move(name)), faults_(faults)
    {
        // A file is mostly saved again at about its old size: room for that at once spares the copies and
        // the fresh pages of a buffer doubling its way up. Without the room the buffer simply grows.
        try {
            bytes_->reserve(expected_size);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    // Never closed, the save was abandoned part way: the file keeps its old content.
    ~PendingMemoryFile() override = default;
    PendingMemoryFile(const PendingMemoryFile&) = delete;
    PendingMemoryFile& operator=(const PendingMemoryFile&) = delete;

    std::int32_t read(void* buffer, std::int32_t count) override
    {
        return closed_ ? 0 : content_.read(buffer, count);
    }
    std::int32_t write(const void* buffer, std::int32_t count) override
    {
        if (closed_ || failed_ || count <= 0) return 0;
        std::int32_t allowed = count;
        if (faults_.write_limit >= 0) {
            allowed = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(faults_.write_limit - written_, 0, std::int64_t(count)));
        }
        const std::int32_t done = content_.write(buffer, allowed);
        written_ += done;
        // A short write spoils the file, as a full disk would: nothing more is taken and nothing is kept.
        failed_ = done < count;
        return done;
    }
    std::int64_t size() override { return closed_ ? -1 : content_.size(); }
    std::int64_t tell() override { return closed_ ? -1 : content_.tell(); }
    void seek(std::int64_t position) override
    {
        if (!closed_) content_.seek(position);
    }
    bool close() override
    {
        if (closed_) return false;
        closed_ = true;
        if (failed_ || faults_.close_fails) return false;
        (*files_)[name_] = bytes_;
        return true;
    }

private:
    std::shared_ptr<MemoryFileProvider::Files> files_;
    std::string name_;
    MemoryFileProvider::WriteFaults faults_;
    std::shared_ptr<std::vector<std::uint8_t>> bytes_ = std::make_shared<std::vector<std::uint8_t>>();
    MemoryFileStream content_{bytes_};
    std::int64_t written_ = 0;
    bool failed_ = false;
    bool closed_ = false;
};

}  // namespace

void MemoryFileProvider::add(const std::string& name, std::vector<std::uint8_t> bytes)
{
    (*files_)[name] = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
}

const std::vector<std::uint8_t>* MemoryFileProvider::find(const std::string& name) const
{
    const auto it = files_->find(name);
    return it == files_->end() ? nullptr : it->second.get();
}

std::vector<std::string> MemoryFileProvider::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : *files_)
        names.push_back(name);
    return names;
}

std::unique_ptr<FileStream> MemoryFileProvider::open(const std::string& path, std::uint32_t mode)
{
    const auto it = files_->find(path);
    if (mode & OpenMode::Write) {
        const std::size_t old_size = it == files_->end() ? 0 : it->second->size();
        return std::make_unique<PendingMemoryFile>(files_, path, faults_, old_size);
    }
    if (!(mode & OpenMode::Read)) return nullptr;
    if (it == files_->end()) return nullptr;
    return std::make_unique<MemoryFileStream>(it->second);
}
