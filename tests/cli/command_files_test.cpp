// gamedata's input opened once: named pipes, standard input, and streams of unknown size read whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/fixtures.h"

namespace {

// Runs gamedata on input whose size is not known in advance and which cannot be read again: a
// named pipe fed by a forked writer, or a string handed over as standard input. The tests save the
// sample files in the test's folder, then compare what comes from a stream with the files
// themselves or with what the same command makes of them. A writer from pipe_with waits until
// gamedata opens its pipe, so the run belongs between pipe_with and wrote_all, which collects the
// process and tells whether it got rid of all its bytes.
class CommandFilesTest : public GamedataTest
{
protected:
    // Makes a named pipe called name, and a process that writes bytes into it once a reader opens it, and
    // then ends. Answers the process.
    pid_t pipe_with(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        EXPECT_EQ(mkfifo(path(name).c_str(), 0600), 0);
        const pid_t writer = fork();
        if (writer == 0) {
            // Opening a pipe for writing blocks until a reader opens it. If none does, the alarm
            // ends the writer after 60 seconds by a signal, and wrote_all answers false instead of
            // waiting for ever.
            alarm(60);
            // With the signal ignored, a reader that closes early makes write answer -1, so the
            // loop stops and the process ends with status 1.
            signal(SIGPIPE, SIG_IGN);
            const int descriptor = open(path(name).c_str(), O_WRONLY);
            std::size_t done = 0;
            while (descriptor >= 0 && done < bytes.size()) {
                // A pipe may take only part of what is offered, so each round goes on from the
                // bytes already taken.
                const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += std::size_t(n);
            }
            // Ends the child without the exit handlers and buffered output it copied from the test
            // program, which would otherwise run or be printed twice.
            _exit(done == bytes.size() ? 0 : 1);
        }
        return writer;
    }
    static bool wrote_all(pid_t writer)
    {
        // A writer ended by a signal has no exit status, so WIFEXITED is asked first.
        int status = 0;
        waitpid(writer, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string text_of(const std::string& name) const
    {
        const std::vector<std::uint8_t> bytes = read(name);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(CommandFilesTest, ANamedPipeIsReadOnceFromItsFirstByte)
{
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    ASSERT_TRUE(sample_map().save(path("town.rmp"), default_file_provider));
    save("photo.png", RgbaImage(5, 7, red));
    const std::string expected = succeeds({"info", "--json", "tiles.rts", "town.rmp", "photo.png"}).out;

    const pid_t writers[] = {pipe_with("a.pipe", read("tiles.rts")), pipe_with("b.pipe", read("town.rmp")),
                             pipe_with("c.pipe", read("photo.png"))};
    const ProgramRun run = gamedata({"info", "--json", "a.pipe", "b.pipe", "c.pipe"});
    for (const pid_t writer : writers)
        EXPECT_TRUE(wrote_all(writer));
    EXPECT_EQ(run.status, 0) << run.err;
    nlohmann::json piped = parse(run.out);
    nlohmann::json files = parse(expected);
    // The two runs were given different names, a.pipe against tiles.rts, so that field goes before
    // the rest is compared.
    for (nlohmann::json* list : {&piped, &files})
        for (nlohmann::json& file : *list)
            file.erase("file");
    EXPECT_EQ(piped, files);

    // A conversion and a render from pipes write what they write from the files.
    const pid_t tiles = pipe_with("tiles.pipe", read("tiles.rts"));
    succeeds({"convert", "tiles.pipe", "again.rts"});
    EXPECT_TRUE(wrote_all(tiles));
    EXPECT_EQ(read("again.rts"), read("tiles.rts"));
    const pid_t map = pipe_with("map.pipe", read("town.rmp"));
    succeeds({"render", "map.pipe", "piped.png"});
    EXPECT_TRUE(wrote_all(map));
    succeeds({"render", "town.rmp", "direct.png"});
    EXPECT_EQ(read("piped.png"), read("direct.png"));
}

TEST_F(CommandFilesTest, ADashReadsStandardInput)
{
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    save("cells.png", RgbaImage(8, 4, red));
    const std::vector<std::uint8_t> tiles = read("tiles.rts");
    const std::string tiles_text(tiles.begin(), tiles.end());
    const std::vector<std::uint8_t> picture = read("cells.png");
    const std::string picture_text(picture.begin(), picture.end());

    const ProgramRun info = run_program(GAMEDATA_PATH, {"info", "-"}, folder_, &tiles_text);
    EXPECT_EQ(info.status, 0) << info.err;
    // rfind with position 0 can only match at the very start, so 0 means that the output begins
    // with this line.
    EXPECT_EQ(info.out.rfind("-: tileset (.rts)\n", 0), 0u) << info.out;

    const ProgramRun convert =
        run_program(GAMEDATA_PATH, {"convert", "-", "cells.rts", "--tile", "4x4"}, folder_, &picture_text);
    EXPECT_EQ(convert.status, 0) << convert.err;
    succeeds({"convert", "cells.png", "direct.rts", "--tile", "4x4"});
    EXPECT_EQ(read("cells.rts"), read("direct.rts"));
}

TEST_F(CommandFilesTest, ADashAsTheOutputWritesStandardOutput)
{
    ASSERT_TRUE(sample_tileset().save(path("tiles.rts"), default_file_provider));
    ASSERT_TRUE(sample_map().save(path("town.rmp"), default_file_provider));
    const auto text = [&](const std::string& name) {
        const std::vector<std::uint8_t> bytes = read(name);
        return std::string(bytes.begin(), bytes.end());
    };
    // A dash has no extension to tell the format from, hence --format; without it the same command
    // is refused below.
    EXPECT_EQ(succeeds({"convert", "tiles.rts", "-", "--format", "rts"}).out, text("tiles.rts"));
    succeeds({"render", "town.rmp", "town.png"});
    EXPECT_EQ(succeeds({"render", "town.rmp", "-"}).out, text("town.png"));
    // Both ends at once: standard input to standard output.
    const std::string map = text("town.rmp");
    const ProgramRun both =
        run_program(GAMEDATA_PATH, {"convert", "-", "-", "--format", "rmp"}, folder_, &map);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, map);

    fails({"convert", "tiles.rts", "-"}, "-", "give it with --format");
    fails({"convert", "tiles.rts", "-", "--format", "gif"}, "--format", "'gif' is none of");
    // out.rts already names its format, so here the option is refused even though it agrees.
    fails({"convert", "tiles.rts", "out.rts", "--format", "rts"}, "--format", "has no use");
}

}  // namespace
