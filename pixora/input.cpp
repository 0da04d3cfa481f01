// Input: the codec's reader over a PixFile.

#include <algorithm>
#include <cstring>
#include <new>

#include "codec_internal.h"

namespace pixora {

namespace {

// PixFile counts are 32-bit; larger requests go in pieces of this size.
constexpr std::size_t largest_request = std::size_t(1) << 30;
// A file that cannot seek is read into memory to be measured, up to what its 32-bit positions can reach.
constexpr std::uint64_t largest_file = INT32_MAX;

}  // namespace

std::size_t Input::read_file(std::uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count && !failed_) {
        const auto want = static_cast<std::int32_t>(std::min(count - done, largest_request));
        const std::int32_t got = file_.read(buffer + done, want);
        if (got <= 0) break;
        if (got > want) {
            failed_ = true;  // a file that claims more than it was asked for cannot be trusted with the rest
            break;
        }
        done += std::size_t(got);
    }
    return done;
}

std::size_t Input::peek(std::size_t count, const std::uint8_t** data)
{
    std::size_t available = buffer_.size() - head_;
    if (available < count) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
        buffer_.resize(count);
        available += read_file(buffer_.data() + available, count - available);
        buffer_.resize(available);
    }
    *data = buffer_.data() + head_;
    return std::min(available, count);
}

std::size_t Input::read(void* buffer, std::size_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::size_t buffered = std::min(count, buffer_.size() - head_);
    if (buffered > 0) {
        std::memcpy(out, buffer_.data() + head_, buffered);
        head_ += buffered;
    }
    const std::size_t done = buffered + read_file(out + buffered, count - buffered);
    consumed_ += done;
    return done;
}

bool Input::skip(std::uint64_t count)
{
    std::uint8_t scratch[4096];
    while (count > 0) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(count, sizeof scratch));
        if (read(scratch, want) != want) return false;
        count -= want;
    }
    return true;
}

void Input::measure()
{
    if (end_) return;
    const std::uint64_t buffered = buffer_.size() - head_;
    const std::int32_t here = file_.tell();
    if (here >= 0 && !failed_) {
        const bool reached_end = file_.seek(0, 2);
        const std::int32_t end = reached_end ? file_.tell() : -1;
        if (file_.tell() != here && !file_.seek(here, 0)) {
            // Somewhere unknown in the file: reading on would hand the decoders the wrong bytes.
            failed_ = true;
            end_ = consumed_ + buffered;
            return;
        }
        if (reached_end && end >= here) {
            end_ = consumed_ + buffered + std::uint64_t(end - here);
            return;
        }
    }
    // No size to be had: read the rest into the look-ahead.
    buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(head_));
    head_ = 0;
    constexpr std::size_t step = 65536;
    while (buffer_.size() < largest_file && !failed_) {
        const std::size_t old = buffer_.size();
        buffer_.resize(old + step);
        const std::size_t got = read_file(buffer_.data() + old, step);
        buffer_.resize(old + got);
        if (got == 0) break;
    }
    end_ = consumed_ + buffer_.size();
}

std::uint64_t Input::remaining() const
{
    return end_ && *end_ > consumed_ ? *end_ - consumed_ : 0;
}

bool Input::read_rest(std::vector<std::uint8_t>& bytes)
{
    const std::uint64_t count = remaining();
    if (count > largest_file) return false;
    try {
        bytes.resize(std::size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return read(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace pixora
