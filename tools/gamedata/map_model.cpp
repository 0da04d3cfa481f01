// Maps: reading them from .rmp files and foreign maps, and describing them.

#include "files/ascii_case.h"
#include "files/stdio_file_provider.h"
#include "maps/map.h"
#include "models.h"
#include "report.h"

namespace {

// A map holds the indexed texts 0 to 3.
constexpr std::int32_t indexed_text_count = 4;

nlohmann::json describe_entity(const MapEntity& entity)
{
    nlohmann::json description = {{"kind", entity.get_kind()},
                                  {"x", entity.get_x()},
                                  {"y", entity.get_y()},
                                  {"layer", entity.get_layer()}};
    // The kind is what makes the casts below valid, so each must stay behind its own test. An
    // entity of any other kind gets only the four common keys, which entity_texts later takes as
    // having no texts.
    if (entity.get_kind() == KindTwoEntity::kind) {
        const auto& two = static_cast<const KindTwoEntity&>(entity);
        nlohmann::json extra = nlohmann::json::array();
        for (std::int32_t i = 0; i < KindTwoEntity::extra_text_count; ++i)
            extra.push_back(two.get_extra_text(i));
        description["first_text"] = two.get_first_text();
        description["second_text"] = two.get_second_text();
        description["extra_texts"] = std::move(extra);
    } else if (entity.get_kind() == KindThreeEntity::kind) {
        description["text"] = static_cast<const KindThreeEntity&>(entity).get_text();
    }
    return description;
}

// The segments are described by the function that tilesets' descriptions are built to match in
// print_map, where only their number is printed.
nlohmann::json describe_layer(const MapLayer& layer)
{
    return {{"name", layer.get_name()},
            {"width", layer.get_width()},
            {"height", layer.get_height()},
            {"flag_a", layer.get_flag_a()},
            {"flag_b", layer.get_flag_b()},
            {"flag_c", layer.get_flag_c()},
            {"factor_x", layer.get_factor_x()},
            {"factor_y", layer.get_factor_y()},
            {"rate_x", layer.get_rate_x()},
            {"rate_y", layer.get_rate_y()},
            {"segments", describe_segments(layer.get_segments())}};
}

// The companion tileset on its own, read once an import has failed, so that a tileset that cannot be read
// is reported as such, not as a fault of the map.
bool check_companion_tileset(const std::string& path)
{
    Tileset tileset;
    // The ending alone chooses the reader, whatever its case: "TILES.VSP" is imported as a .vsp
    // file and any other name is loaded as .rts.
    const bool vsp = ends_with_ignoring_case(path, ".vsp");
    // True means that the tileset is readable, so the fault must lie with the map and read_map
    // goes on to report that. On false the tileset has already been reported.
    if (vsp ? tileset.import_vsp(path, default_file_provider) : tileset.load(path, default_file_provider))
        return true;
    return fail(path, vsp ? "not a readable .vsp tileset: damaged or truncated"
                          : "not a readable tileset (.rts; a name ending in .vsp is read as a .vsp file)");
}

}  // namespace

// Fills map from the file, or reports one message and hands on the result of fail. The caller must
// not use the map after a failure.
bool read_map(const std::string& path, FileProvider& files, FileFormat format, const Companions& companions,
              Map& map)
{
    switch (format) {
        case FileFormat::Rmp:
            return map.load(path, files) ||
                   fail(path, "not a readable map: damaged, truncated or of an unknown version");
        case FileFormat::ForeignMapLayout4:
        case FileFormat::ForeignMapLayout5:
            // Tested before the import, so that the message can name the option to add.
            if (companions.tileset.empty())
                return fail(path, "a foreign map is read with its tileset: give it with --tileset FILE");
            if (map.import_foreign_map(path, companions.tileset, files)) return true;
            // The order matters: if the tileset turns out to be unreadable, && stops there and the
            // map is not blamed as well. Only with a readable tileset does the second message
            // appear.
            return check_companion_tileset(companions.tileset) &&
                   fail(path,
                        "not a readable foreign map: damaged or truncated, or a cell names a tile that " +
                            companions.tileset + " lacks");
        default: break;
    }
    return fail(path, "holds no map");
}

// Builds the arrays first and then moves them into the result. Each keeps the map's own order, so
// a position in an array is the index by which the map knows that layer, entity or area, and
// print_map prints it as such.
nlohmann::json describe_map(const Map& map)
{
    nlohmann::json layers = nlohmann::json::array();
    for (std::int32_t i = 0; i < map.get_num_layers(); ++i)
        layers.push_back(describe_layer(map.get_layer(i)));
    nlohmann::json entities = nlohmann::json::array();
    for (std::int32_t i = 0; i < map.get_num_entities(); ++i)
        entities.push_back(describe_entity(map.get_entity(i)));
    nlohmann::json areas = nlohmann::json::array();
    for (std::int32_t i = 0; i < map.get_num_areas(); ++i) {
        const MapArea& area = map.get_area(i);
        areas.push_back({{"x1", area.x1},
                         {"y1", area.y1},
                         {"x2", area.x2},
                         {"y2", area.y2},
                         {"layer", area.layer},
                         {"number", area.number},
                         {"text", area.text}});
    }
    nlohmann::json indexed = nlohmann::json::array();
    // All four are stored, empty ones too, so that the position in the array remains the text's
    // index. Leaving out empty texts is up to print_map.
    for (std::int32_t i = 0; i < indexed_text_count; ++i)
        indexed.push_back(map.get_indexed_text(i));
    // print_map reads these keys by name, so renaming or dropping one here means changing it there
    // too.
    return {{"start",
             {{"x", map.get_start_x()},
              {"y", map.get_start_y()},
              {"layer", map.get_start_layer()},
              {"number", map.get_start_number()}}},
            {"map_flag", map.get_map_flag()},
            {"texts",
             {{"first", map.get_first_text()},
              {"second", map.get_second_text()},
              {"third", map.get_third_text()},
              {"indexed", std::move(indexed)}}},
            {"layers", std::move(layers)},
            {"entities", std::move(entities)},
            {"areas", std::move(areas)},
            {"tileset", describe_tileset(map.get_tileset())}};
}
