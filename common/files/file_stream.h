#pragma once

#include <cstdint>

// One open file: reads, writes and positions within it. Deleting the stream closes the file.
// Short reads and writes show only in the returned counts; callers compare them with what they asked for.
class FileStream
{
public:
    virtual ~FileStream() = default;

    // Reads up to count bytes into buffer; returns the number read.
    virtual std::int32_t read(void* buffer, std::int32_t count) = 0;
    // Writes count bytes from buffer; returns the number written.
    virtual std::int32_t write(const void* buffer, std::int32_t count) = 0;
    // Length of the file in bytes; the position is left where it was.
    virtual std::int32_t size() = 0;
    // Current position in bytes from the start.
    virtual std::int32_t tell() = 0;
    // Moves to an absolute position from the start.
    virtual void seek(std::int32_t position) = 0;
};
