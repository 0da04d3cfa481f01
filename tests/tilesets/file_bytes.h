#pragma once

#include <cstdint>
#include <vector>

// The bytes of a file built in a test.
using Bytes = std::vector<std::uint8_t>;

// Appends value as two bytes, low byte first.
inline void put_u16(Bytes& file, std::uint16_t value)
{
    file.push_back(std::uint8_t(value & 0xff));
    file.push_back(std::uint8_t(value >> 8));
}
