#pragma once

// Internal to common/images: the codec's file object over a FileStream. This header includes the codec's,
// so no public header includes it.

#include <cstdint>

#include "files/file_stream.h"
#include "pixora.h"

// Forwards the codec's reads, writes and positioning to a FileStream, which it does not own. It lives on
// the stack of one load or save, for the one codec call that uses it.
class CodecFileAdapter final : public PixFile
{
public:
    explicit CodecFileAdapter(FileStream& stream) : stream_(stream) {}

    void destroy() override { delete this; }
    std::int32_t read(void* buffer, std::int32_t count) override { return stream_.read(buffer, count); }
    std::int32_t write(const void* buffer, std::int32_t count) override
    {
        return stream_.write(buffer, count);
    }
    // Origin 0 is the start, 1 the position, 2 the end; any other origin, or a position or end the stream
    // cannot tell (a pipe), fails without moving. True when the stream is then at the target.
    bool seek(std::int64_t offset, std::int32_t origin) override;
    // The stream's position, 64-bit; -1 when it cannot be found.
    std::int64_t tell() override { return stream_.tell(); }

private:
    FileStream& stream_;
};
