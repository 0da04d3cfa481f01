#pragma once

#include <string>
#include <system_error>

// The cause of a failed write that the system reported (FileProvider::last_error, FileStream::error), in
// words for messages: "no space is left on the disk", "the file system is read-only", "permission denied",
// "its folder does not exist", ..., or "the system reported: " and the system's own text for any other.
// Empty for no error.
[[nodiscard]] std::string describe_write_error(std::error_code error);
