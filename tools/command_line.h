#pragma once

#include <string_view>

// Whether name ends in extension, byte for byte: letter case counts, the extension alone passes and a
// shorter name never does. The file system is not consulted.
[[nodiscard]] constexpr bool has_extension(std::string_view name, std::string_view extension)
{
    return name.ends_with(extension);
}

// The checks both programs make first, in this order: exactly two file names ("<usage>\n" otherwise), the
// first ending in first_extension, the second in second_extension ("<name> != *<extension>\n" otherwise).
// Prints the first failure to standard output and returns false; prints nothing and returns true when all
// pass.
[[nodiscard]] bool check_command_line(int argc, char** argv, const char* usage, const char* first_extension,
                                      const char* second_extension);
