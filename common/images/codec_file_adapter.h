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
    // Origin 0 is the start, 1 the position, 2 the end; any other origin fails without moving. True when
    // the stream is then at the target.
    bool seek(std::int32_t offset, std::int32_t origin) override;
    // -1 beyond the codec's 32-bit positions.
    std::int32_t tell() override
    {
        const std::int64_t position = stream_.tell();
        return position > INT32_MAX ? -1 : static_cast<std::int32_t>(position);
    }

private:
    FileStream& stream_;
};
