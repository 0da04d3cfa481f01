#pragma once

// Internal to pixora: what the animated PNG writer and reader share, the chunk framing of a PNG file.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixora {

inline constexpr std::uint8_t png_signature_bytes[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length field holds at most 2^31 - 1.
inline constexpr std::uint32_t png_chunk_data_max = 0x7FFFFFFF;

// The frame control chunk's dispose and blend operations.
inline constexpr std::uint8_t apng_dispose_none = 0;
inline constexpr std::uint8_t apng_dispose_background = 1;
inline constexpr std::uint8_t apng_dispose_previous = 2;
inline constexpr std::uint8_t apng_blend_source = 0;
inline constexpr std::uint8_t apng_blend_over = 1;

[[nodiscard]] inline std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
[[nodiscard]] inline std::uint32_t be16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 8 | p[1];
}
inline void append_be16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}
inline void append_be32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    append_be16(out, value >> 16);
    append_be16(out, value);
}

// The CRC-32 of a chunk's type and data, by libdeflate (opened on the first call); false when the library
// cannot be had.
[[nodiscard]] bool chunk_crc(const char* type, const std::uint8_t* data, std::size_t length,
                             std::uint32_t& crc);

// Appends a whole chunk (length, type, data, CRC) to out; false when the CRC cannot be computed.
[[nodiscard]] bool append_chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
                                std::size_t length);

}  // namespace pixora
