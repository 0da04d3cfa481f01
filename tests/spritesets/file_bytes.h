#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Little-endian pieces of the files that the tests build byte by byte.
using Bytes = std::vector<std::uint8_t>;

inline void put_u16(Bytes& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

inline void put_u32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

inline void put_text(Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}
