#include "files/stdio_file_stream.h"

StdioFileStream::~StdioFileStream()
{
    std::fclose(file_);
}

std::int32_t StdioFileStream::read(void* buffer, std::int32_t count)
{
    if (count <= 0) return 0;
    return static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int32_t StdioFileStream::write(const void* buffer, std::int32_t count)
{
    if (count <= 0) return 0;
    return static_cast<std::int32_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int32_t StdioFileStream::size()
{
    const long position = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    const long end = std::ftell(file_);
    std::fseek(file_, position, SEEK_SET);
    return static_cast<std::int32_t>(end);
}

std::int32_t StdioFileStream::tell()
{
    return static_cast<std::int32_t>(std::ftell(file_));
}

void StdioFileStream::seek(std::int32_t position)
{
    std::fseek(file_, position, SEEK_SET);
}
