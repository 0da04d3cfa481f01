// gamedata's command line: help, and the faults that CLI11 finds before any command runs.

#include <gtest/gtest.h>

#include "cli/gamedata_program.h"

namespace {

using CommandLineTest = GamedataTest;

TEST_F(CommandLineTest, HelpGoesToStandardOutputWithStatusZero)
{
    const ProgramRun program = succeeds({"--help"});
    for (const char* command : {"info", "convert", "render"})
        EXPECT_NE(program.out.find(command), std::string::npos) << command;
    const struct
    {
        const char* command;
        std::vector<const char*> options;
    } commands[] = {
        {"info", {"--json", "--tileset", "--palette"}},
        {"convert",
         {"--tile", "--keep-duplicates", "--frame", "--transparent", "--cell", "--gradient", "--layout",
          "--tileset", "--palette"}},
        {"render", {"--layer", "--columns", "--tileset", "--palette"}},
    };
    for (const auto& c : commands) {
        const ProgramRun run = succeeds({c.command, "--help"});
        for (const char* option : c.options)
            EXPECT_NE(run.out.find(option), std::string::npos) << c.command << " " << option;
    }
}

TEST_F(CommandLineTest, AFaultyCommandLineFailsWithStatusOneAndAMessage)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"inspect", "a.rts"},
        {"info"},
        {"convert", "a.png"},
        {"convert", "a.png", "b.rts", "c.rts"},
        {"convert", "a.png", "b.rts", "--tiles", "4x4"},
        {"render", "a.rmp", "b.png", "--layer", "one"},
        {"render", "a.rmp", "b.png", "--layer"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramRun run = gamedata(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

}  // namespace
