// gamedata's command line: help, and the faults that CLI11 finds before any command runs.

#include <gtest/gtest.h>

#include "cli/gamedata_program.h"

namespace {

using CommandLineTest = GamedataTest;

TEST_F(CommandLineTest, HelpGoesToStandardOutputWithStatusZero)
{
    const ProgramRun program = succeeds({"--help"});
    // The general help must name the three commands whose own help is read below.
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
        // No FILE or OUT is given here, though the commands otherwise insist on them: --help has
        // to take effect before missing arguments are reported.
        const ProgramRun run = succeeds({c.command, "--help"});
        for (const char* option : c.options)
            EXPECT_NE(run.out.find(option), std::string::npos) << c.command << " " << option;
    }
}

TEST_F(CommandLineTest, AFaultyCommandLineFailsWithStatusOneAndOneMessage)
{
    // The rows go from a missing or unknown command, through too few and too many files, to an
    // unknown option and a value that is wrong or absent. With a.png given, convert must complain
    // of OUT and not of FILE.
    const struct
    {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{}, "A subcommand is required (see gamedata --help)"},
        {{"inspect", "a.rts"}, "'inspect' is no command: give info, convert or render"},
        {{"info"}, "FILE is required (see gamedata info --help)"},
        {{"convert", "a.png"}, "OUT is required (see gamedata convert --help)"},
        {{"convert", "a.png", "b.rts", "c.rts"}, "not expected: c"},
        {{"convert", "a.png", "b.rts", "--tiles", "4x4"}, "--tiles"},
        {{"render", "a.rmp", "b.png", "--layer", "one"}, "--layer"},
        {{"render", "a.rmp", "b.png", "--layer"}, "(see gamedata render --help)"},
    };
    for (const auto& c : cases) {
        // Adds the row's arguments to failures reported from inside fails, which would otherwise
        // not show which row was running.
        SCOPED_TRACE(testing::PrintToString(c.args));
        fails(c.args, "command line", c.problem);
        // Runs the same arguments once more to look at standard output, which must stay empty so
        // that a message cannot be taken for a result.
        EXPECT_EQ(gamedata(c.args).out, "");
    }
}

}  // namespace
