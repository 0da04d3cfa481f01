// Input: the codec's reader over a PixFile.

#include <algorithm>
#include <cstring>
#include <new>

#include "codec_internal.h"

namespace pixora {

namespace {

// PixFile counts are 32-bit; larger requests go in pieces of this size.
constexpr std::size_t largest_request = std::size_t(1) << 30;
// The look-ahead of a file of unknown size grows by at least this much at a time.
constexpr std::size_t fill_step = 65536;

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

std::size_t Input::fill(std::size_t count)
{
    std::size_t available = buffer_.size() - head_;
    if (available >= count) return available;
    buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(head_));
    head_ = 0;
    // In steps, so that a file that ends early never makes the look-ahead much larger than what it held.
    while (available < count && !failed_) {
        const std::size_t step = std::min(count - available, std::max(fill_step, available));
        // Reserved exactly: growing by doubling could leave twice the room that was asked for.
        if (buffer_.capacity() < available + step) buffer_.reserve(available + step);
        buffer_.resize(available + step);
        const std::size_t got = read_file(buffer_.data() + available, step);
        available += got;
        buffer_.resize(available);
        if (got < step) break;
    }
    return available;
}

std::size_t Input::peek(std::size_t count, const std::uint8_t** data)
{
    const std::size_t available = fill(count);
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
    const std::size_t buffered = std::size_t(std::min<std::uint64_t>(count, buffer_.size() - head_));
    head_ += buffered;
    consumed_ += buffered;
    count -= buffered;
    if (count == 0) return true;
    // A seek past the end of the file would succeed, so the size decides.
    if (seekable_ && end_ && count <= INT64_MAX) {
        if (*end_ - consumed_ < count) return false;
        if (!file_.seek(std::int64_t(count), 1)) {
            failed_ = true;
            return false;
        }
        consumed_ += count;
        return true;
    }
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
    if (end_ || failed_) return;
    const std::uint64_t buffered = buffer_.size() - head_;
    const std::int64_t here = file_.tell();
    if (here < 0 || !file_.seek(0, 2)) return;
    const std::int64_t end = file_.tell();
    if (file_.tell() != here && !file_.seek(here, 0)) {
        // Somewhere unknown in the file: reading on would hand the decoders the wrong bytes.
        failed_ = true;
        return;
    }
    if (end < here) return;
    seekable_ = true;
    end_ = consumed_ + buffered + std::uint64_t(end - here);
}

bool Input::holds(std::uint64_t count)
{
    if (end_) return *end_ >= consumed_ && *end_ - consumed_ >= count;
    if (count > std::uint64_t(PTRDIFF_MAX) / 2) return false;
    try {
        return fill(std::size_t(count)) >= count;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixora
