#pragma once

// Runs a converter in this process with a provider of the test's choosing, and collects what it printed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_provider.h"

struct ConverterRun
{
    int status = -1;  // what the converter returned
    std::string out;  // what it printed to standard output
};

// Calls converter with the program's name and args as its argument vector.
inline ConverterRun run_converter(int (*converter)(int, char**, FileProvider&), const char* program,
                                  std::vector<std::string> args, FileProvider& files)
{
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    ConverterRun run;
    run.status = converter(int(args.size()), argv.data(), files);
    run.out = testing::internal::GetCapturedStdout();
    return run;
}
