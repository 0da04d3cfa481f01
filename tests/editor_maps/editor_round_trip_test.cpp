// Maps and tilesets of the library through the editor's files and back, byte for byte, also when the
// editor itself has saved the files again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor_maps/editor_files.h"
#include "editor_maps/generated_maps.h"
#include "files/stdio_file_provider.h"
#include "maps/map.h"
#include "test_folder.h"

namespace {

std::vector<char> bytes_of(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The map as a saved .rmp would hold it: saved and loaded once.
Map as_saved(Map map, const std::filesystem::path& path)
{
    EXPECT_TRUE(map.save(path.string(), default_file_provider));
    Map loaded;
    EXPECT_TRUE(loaded.load(path.string(), default_file_provider));
    return loaded;
}

// Runs the editor headless; true when it succeeded.
bool run_editor(const std::string& arguments)
{
    const std::string command = "QT_QPA_PLATFORM=offscreen tiled " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool have_editor() { return std::system("command -v tiled >/dev/null 2>&1") == 0; }

using Saver = bool (*)(const Map&, const std::string&, FileProvider&, const EditorOptions&, EditorReport*);
using Loader = bool (*)(Map&, const std::string&, FileProvider&, const EditorOptions&, EditorReport*);

struct Form
{
    const char* extension;
    Saver save;
    Loader load;
};

const Form forms[] = {{".tmx", save_tmx, load_tmx}, {".tmj", save_tmj, load_tmj}};

}  // namespace

TEST(EditorRoundTrip, GeneratedMapsComeBackByteEqual)
{
    TestFolder folder;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        MapGenerator generator(seed);
        const Map map = as_saved(generator.map(), folder.path() / "first.rmp");
        const std::vector<char> first = bytes_of(folder.path() / "first.rmp");
        for (const Form& form : forms) {
            for (const bool embed : {false, true}) {
                SCOPED_TRACE(testing::Message() << form.extension << (embed ? " embedded" : ""));
                EditorOptions options;
                options.embed_tileset = embed;
                options.csv = seed % 2 == 0;
                const std::string path = (folder.path() / (std::string("map") + form.extension)).string();
                EditorReport report;
                ASSERT_TRUE(form.save(map, path, default_file_provider, options, &report)) << report.error;
                Map back;
                ASSERT_TRUE(form.load(back, path, default_file_provider, options, &report)) << report.error;
                EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
                ASSERT_TRUE(back.save((folder.path() / "second.rmp").string(), default_file_provider));
                ASSERT_EQ(bytes_of(folder.path() / "second.rmp"), first);
            }
        }
    }
}

TEST(EditorRoundTrip, SurvivesTheEditorSavingTheFilesAgain)
{
    if (!have_editor()) GTEST_SKIP() << "the editor (Debian package tiled) is not installed";
    TestFolder folder;
    for (std::uint32_t seed = 100; seed <= 111; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        MapGenerator generator(seed);
        const Map map = as_saved(generator.map(), folder.path() / "first.rmp");
        const std::vector<char> first = bytes_of(folder.path() / "first.rmp");
        const std::string ours_tmx = (folder.path() / "ours.tmx").string();
        const std::string ours_tmj = (folder.path() / "ours.tmj").string();
        ASSERT_TRUE(save_tmx(map, ours_tmx, default_file_provider));
        ASSERT_TRUE(save_tmj(map, ours_tmj, default_file_provider));
        // The editor reads ours and writes its own in the other form; both read back as the map.
        const std::string theirs_tmj = (folder.path() / "theirs.tmj").string();
        const std::string theirs_tmx = (folder.path() / "theirs.tmx").string();
        ASSERT_TRUE(run_editor("--export-map json " + ours_tmx + " " + theirs_tmj));
        ASSERT_TRUE(run_editor("--export-map " + ours_tmj + " " + theirs_tmx));
        for (const auto& [path, load] : {std::pair<std::string, Loader>{theirs_tmj, load_tmj}, std::pair<std::string, Loader>{theirs_tmx, load_tmx}}) {
            SCOPED_TRACE(path);
            Map back;
            EditorReport report;
            ASSERT_TRUE(load(back, path, default_file_provider, {}, &report)) << report.error;
            ASSERT_TRUE(back.save((folder.path() / "second.rmp").string(), default_file_provider));
            ASSERT_EQ(bytes_of(folder.path() / "second.rmp"), first);
        }
    }
}
