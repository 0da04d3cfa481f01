/*
 * Writes a byte span through a provider's stream, reporting a failed open apart from later
 * failures.
 */
#include "files/whole_file.h"

#include <memory>

#include "files/byte_reader.h"

WriteResult write_whole_file(const std::string& path, FileProvider& provider,
                             std::span<const std::uint8_t> bytes)
{
    const std::unique_ptr<FileStream> stream = provider.open(path, OpenMode::Write);
    if (!stream) return WriteResult::NotOpened;
    ByteWriter out(*stream);
    out.bytes(bytes.data(), bytes.size());
    // The close counts too, since an error in buffered data may surface only there.
    return out.ok() && stream->close() ? WriteResult::Written : WriteResult::NotWritten;
}
