#include "files/memory_file_provider.h"

#include <algorithm>
#include <cstring>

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
    if (end > bytes_->size()) bytes_->resize(end);
    std::memcpy(bytes_->data() + position_, buffer, std::size_t(count));
    position_ = static_cast<std::int64_t>(end);
    return count;
}

void MemoryFileProvider::add(const std::string& name, std::vector<std::uint8_t> bytes)
{
    files_[name] = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
}

const std::vector<std::uint8_t>* MemoryFileProvider::find(const std::string& name) const
{
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : it->second.get();
}

std::unique_ptr<FileStream> MemoryFileProvider::open(const std::string& path, std::uint32_t mode)
{
    if (mode & OpenMode::Write) {
        auto& file = files_[path];
        file = std::make_shared<std::vector<std::uint8_t>>();
        return std::make_unique<MemoryFileStream>(file);
    }
    if (!(mode & OpenMode::Read)) return nullptr;
    const auto it = files_.find(path);
    if (it == files_.end()) return nullptr;
    return std::make_unique<MemoryFileStream>(it->second);
}
