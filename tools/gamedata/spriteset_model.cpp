// Spritesets: reading them from .rss and character files, and describing them.

#include "files/file_provider.h"
#include "models.h"
#include "report.h"
#include "spritesets/spriteset.h"

bool read_spriteset(const std::string& path, FileProvider& files, FileFormat format,
                    const Companions& companions, Spriteset& spriteset)
{
    switch (format) {
        case FileFormat::Rss:
            return spriteset.load(path, files) ||
                   fail(path, "not a readable spriteset: damaged, truncated or of an unknown version");
        case FileFormat::CharacterFile:
            // The palette is tested before any file is touched, so a missing option is not taken
            // for a damaged file.
            if (companions.palette.empty())
                return fail(path, "a character file is read with its palette: give it with --palette FILE");
            // Opened here first so that a palette that cannot be opened is reported under its own
            // name. import_character answers one false for both files, and its message blames the
            // character file.
            if (!files.open(companions.palette, OpenMode::Read))
                return fail(companions.palette, "cannot be opened");
            return spriteset.import_character(path, companions.palette, files) ||
                   fail(path, "not a readable character file: damaged or truncated");
        default: break;
    }
    return fail(path, "holds no spriteset");
}

nlohmann::json describe_spriteset(const Spriteset& spriteset)
{
    // Made as an array from the start, because a default json value is null: a spriteset without
    // directions then gives [] and not null. The same holds for the frames of an empty direction.
    nlohmann::json directions = nlohmann::json::array();
    for (std::int32_t d = 0; d < spriteset.direction_count(); ++d) {
        nlohmann::json frames = nlohmann::json::array();
        for (std::int32_t f = 0; f < spriteset.frame_count(d); ++f)
            frames.push_back(
                {{"image", spriteset.get_frame_index(d, f)}, {"delay", spriteset.get_frame_delay(d, f)}});
        // frames is moved from here and made anew on the next turn, so nothing may read it after
        // this line.
        directions.push_back({{"name", spriteset.get_direction_name(d)}, {"frames", std::move(frames)}});
    }
    std::int32_t x1, y1, x2, y2;
    // get_box fills all four numbers, which have no value before this call.
    spriteset.get_box(x1, y1, x2, y2);
    return {{"frame_width", spriteset.get_frame_width()},
            {"frame_height", spriteset.get_frame_height()},
            {"image_count", spriteset.image_count()},
            {"box", {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}}},
            {"directions", std::move(directions)}};
}
