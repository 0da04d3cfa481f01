#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The editor's map and tileset files as they read, before they become a Map or a Tileset: what the XML
// (.tmx, .tsx) and the JSON (.tmj, .tsj) forms share, filled by their readers and emptied by their
// writers. Only the fields the conversion looks at are kept.

// A custom property: its name, its type as the editor names it ("string", "int", "float", "bool", ...)
// and its value as text.
struct EditorProperty
{
    std::string name;
    std::string type = "string";
    std::string value;
};
using EditorProperties = std::vector<EditorProperty>;

struct EditorPoint
{
    double x = 0;
    double y = 0;
};

// The shape of an object: a rectangle (the default), a point, a polyline, a polygon, an ellipse, or one
// that the conversion does not use (text, tile object). The writers write rectangles, points and
// polylines, all that a map or tileset becomes.
enum class EditorShape
{
    Rectangle,
    Point,
    Polyline,
    Polygon,
    Ellipse,
    Other,
};

struct EditorObject
{
    std::int64_t id = 0;
    std::string name;
    std::string type;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;  // degrees, clockwise about (x, y)
    EditorShape shape = EditorShape::Rectangle;
    std::vector<EditorPoint> points;  // of a polyline or polygon, relative to (x, y)
    bool visible = true;
    EditorProperties properties;
};

enum class EditorLayerKind
{
    Tiles,
    Objects,
    Group,
    Image,
};

// A chunk of an infinite map's tile layer: w x h global ids, row-major, with its top-left cell at (x, y).
struct EditorChunk
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> gids;
};

struct EditorLayer
{
    EditorLayerKind kind = EditorLayerKind::Tiles;
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool visible = true;
    double opacity = 1;
    double offset_x = 0;
    double offset_y = 0;
    EditorProperties properties;
    bool zlib = false;                // written as base64 of zlib-compressed ids instead of CSV
    std::vector<std::uint32_t> gids;  // finite maps: width x height, row-major
    std::vector<EditorChunk> chunks;  // infinite maps
    std::vector<EditorObject> objects;
    std::vector<EditorLayer> layers;  // of a group
};

struct EditorFrame
{
    std::int32_t tile = 0;
    std::int32_t duration = 0;  // milliseconds
};

// A tile the tileset says something about.
struct EditorTile
{
    std::int32_t id = 0;
    EditorProperties properties;
    std::vector<EditorFrame> animation;
    std::vector<EditorObject> collision;
    std::string image;  // of a collection tileset, as the file names it
};

struct EditorTileset
{
    std::uint32_t first_gid = 1;  // in a map
    std::string source;           // an external tileset, as the map names it (empty: embedded)
    std::string folder;           // where paths of the tileset are resolved: the folder of its file
    std::string name;
    std::int32_t tile_width = 0;
    std::int32_t tile_height = 0;
    std::int32_t spacing = 0;
    std::int32_t margin = 0;
    std::int32_t tile_count = 0;
    std::int32_t columns = 0;
    std::string image;  // the sheet, as the file names it (empty: a collection of images)
    std::int32_t image_width = 0;
    std::int32_t image_height = 0;
    EditorProperties properties;
    std::vector<EditorTile> tiles;
};

struct EditorMap
{
    std::string orientation = "orthogonal";
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tile_width = 0;
    std::int32_t tile_height = 0;
    bool infinite = false;
    std::int64_t next_object_id = 1;
    EditorProperties properties;
    std::vector<EditorTileset> tilesets;
    std::vector<EditorLayer> layers;
};

// The flag bits of a global tile id, and the id without them.
constexpr std::uint32_t gid_flip_horizontal = 0x80000000u;
constexpr std::uint32_t gid_flip_vertical = 0x40000000u;
constexpr std::uint32_t gid_flip_diagonal = 0x20000000u;
constexpr std::uint32_t gid_rotate_hexagonal = 0x10000000u;
constexpr std::uint32_t gid_flags = 0xF0000000u;
