#pragma once

// Reads an animated PNG or GIF with Pillow (the system's Python and python3-pil), a reader the project did
// not write: tests/pillow_frames.py prints what it found as JSON.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "images/rgba_image.h"

struct PillowFrame
{
    double duration = 0;
    RgbaImage image;
};

struct PillowAnimation
{
    std::string format;
    std::optional<std::int64_t> loop;
    std::vector<PillowFrame> frames;
};

// What Pillow makes of the file at path; nullopt, after a test failure, when it cannot read it.
inline std::optional<PillowAnimation> read_with_pillow(const std::filesystem::path& path)
{
    const std::string command =
        "/usr/bin/python3 '" GLYPH_TESTS_DIR "/pillow_frames.py' '" + path.string() + "' 2>&1";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return std::nullopt;
    }
    std::string output;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, n);
    const nlohmann::json read = nlohmann::json::parse(output, nullptr, false);
    if (read.is_discarded()) {
        ADD_FAILURE() << "Pillow could not read " << path << ": " << output;
        return std::nullopt;
    }
    PillowAnimation animation;
    animation.format = read["format"].get<std::string>();
    if (!read["loop"].is_null()) animation.loop = read["loop"].get<std::int64_t>();
    const auto width = read["width"].get<std::int32_t>();
    const auto height = read["height"].get<std::int32_t>();
    for (const auto& frame : read["frames"]) {
        const auto hex = frame["rgba"].get<std::string>();
        std::vector<Rgba> pixels(hex.size() / 8);
        auto* bytes = reinterpret_cast<std::uint8_t*>(pixels.data());
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes[i / 2] = std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16));
        EXPECT_EQ(pixels.size(), std::size_t(width) * std::size_t(height));
        animation.frames.push_back(
            {frame["duration"].get<double>(), RgbaImage(width, height, pixels.data())});
    }
    return animation;
}
