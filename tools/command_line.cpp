/*
 * Turns down a command line that does not name two files with the expected endings, stopping at
 * the first fault so that one line at most is printed.
 */
#include "command_line.h"

#include <cstdio>

bool check_command_line(int argc, char** argv, const char* usage, const char* first_extension,
                        const char* second_extension)
{
    if (argc != 3) {
        std::printf("%s\n", usage);
        return false;
    }
    const char* const extensions[] = {first_extension, second_extension};
    for (int i = 0; i < 2; ++i) {
        // argv[0] is the program's name, so extensions[i] belongs to argv[i + 1].
        if (!has_extension(argv[i + 1], extensions[i])) {
            std::printf("%s != *%s\n", argv[i + 1], extensions[i]);
            return false;
        }
    }
    return true;
}
