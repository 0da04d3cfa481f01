#pragma once

#include <string_view>

// Whether name ends in extension, byte for byte: letter case counts, the extension alone passes and a
// shorter name never does. The file system is not consulted.
[[nodiscard]] constexpr bool has_extension(std::string_view name, std::string_view extension)
{
    return name.ends_with(extension);
}
