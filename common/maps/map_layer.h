#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "segments/segment_set.h"

// One layer of a map: a named width x height grid of tile indices, row-major (cell (x, y) is element
// x + y * width), display flags and factors that the library stores but never interprets, and the layer's
// blocking segments. A value type: copies are deep.
//
// The grid always holds exactly width x height cells. Cell values are plain integers: the layer never checks
// them against a tileset. Positions given to get_tile and set_tile are not checked.
class MapLayer
{
public:
    // 0 x 0, no name, flag_a true, flag_b and flag_c false, factors 1, rates 0, no segments.
    MapLayer() = default;
    // The defaults above with a width x height grid of zeros; a negative side counts as 0.
    MapLayer(std::int32_t width, std::int32_t height);
    // The defaults above with a width x height grid of the given cells, row-major; cells is cut or padded
    // with zeros to width * height.
    MapLayer(std::int32_t width, std::int32_t height, std::vector<std::int32_t> cells);

    void set_name(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& get_name() const { return name_; }

    [[nodiscard]] std::int32_t get_width() const { return width_; }
    [[nodiscard]] std::int32_t get_height() const { return height_; }
    [[nodiscard]] std::int32_t get_tile(std::int32_t x, std::int32_t y) const { return tiles_[index(x, y)]; }
    void set_tile(std::int32_t x, std::int32_t y, std::int32_t tile) { tiles_[index(x, y)] = tile; }
    // All width * height cells, row-major.
    [[nodiscard]] std::span<std::int32_t> get_tiles() { return tiles_; }
    [[nodiscard]] std::span<const std::int32_t> get_tiles() const { return tiles_; }

    // Changes the grid to width x height, keeping the overlapping top-left cells; new cells are 0. A
    // negative side counts as 0. Nothing else of the layer changes.
    void resize(std::int32_t width, std::int32_t height);
    // Every cell equal to old_tile becomes new_tile.
    void replace_tile(std::int32_t old_tile, std::int32_t new_tile);
    // Moves the contents dx cells right and dy cells down; what leaves one edge comes back at the other.
    // Any shift works (taken modulo the side); a grid without cells is left as it is.
    void translate(std::int32_t dx, std::int32_t dy);

    // Stored only; the map file clears flag_b on the map's start layer when it saves.
    void set_flag_a(bool flag) { flag_a_ = flag; }
    [[nodiscard]] bool get_flag_a() const { return flag_a_; }
    void set_flag_b(bool flag) { flag_b_ = flag; }
    [[nodiscard]] bool get_flag_b() const { return flag_b_; }
    void set_flag_c(bool flag) { flag_c_ = flag; }
    [[nodiscard]] bool get_flag_c() const { return flag_c_; }
    // Stored only.
    void set_factor_x(float factor) { factor_x_ = factor; }
    [[nodiscard]] float get_factor_x() const { return factor_x_; }
    void set_factor_y(float factor) { factor_y_ = factor; }
    [[nodiscard]] float get_factor_y() const { return factor_y_; }
    void set_rate_x(float rate) { rate_x_ = rate; }
    [[nodiscard]] float get_rate_x() const { return rate_x_; }
    void set_rate_y(float rate) { rate_y_ = rate; }
    [[nodiscard]] float get_rate_y() const { return rate_y_; }

    [[nodiscard]] SegmentSet& get_segments() { return segments_; }
    [[nodiscard]] const SegmentSet& get_segments() const { return segments_; }

    // Every field equal (floats compared as numbers).
    friend bool operator==(const MapLayer&, const MapLayer&) = default;

private:
    [[nodiscard]] std::size_t index(std::int32_t x, std::int32_t y) const
    {
        return std::size_t(x) + std::size_t(y) * std::size_t(width_);
    }

    std::string name_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::int32_t> tiles_;
    bool flag_b_ = false;
    float factor_x_ = 1.0f;
    float factor_y_ = 1.0f;
    float rate_x_ = 0.0f;
    float rate_y_ = 0.0f;
    bool flag_a_ = true;
    bool flag_c_ = false;
    SegmentSet segments_;
};
