/*
 * Prints gamedata's failure messages on standard error, and turns standard output off and on
 * again. The functions that report end in fail, whose false becomes their own answer. A handle
 * from silence_standard_output is an open descriptor, so it must go to restore_standard_output
 * exactly once, which closes it.
 */
#include "report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/file_errors.h"
#include "files/file_provider.h"

bool fail(std::string_view subject, std::string_view problem)
{
    // A string_view need not end in a zero byte, so the lengths are passed along.
    std::fprintf(stderr, "gamedata: %.*s: %.*s\n", int(subject.size()), subject.data(), int(problem.size()),
                 problem.data());
    return false;
}

std::string size_text(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

bool save_failed(const std::string& path, const FileProvider& files, std::string_view cannot_hold)
{
    const std::error_code error = files.last_error();
    return fail(path,
                "could not be written: " + (error ? describe_write_error(error) : std::string(cannot_hold)));
}

bool writable_standard_output()
{
    return !isatty(STDOUT_FILENO) ||
           fail("-", "standard output is a terminal: send it to a file or a pipe (gamedata ... > FILE)");
}

int silence_standard_output()
{
    // Flushed before the switch, or text still buffered would be lost in /dev/null. The restoring
    // half flushes first for the opposite reason: silenced text must not come out later.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    if (saved < 0) return -1;
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) {
        if (nowhere >= 0) close(nowhere);
        close(saved);
        return -1;
    }
    close(nowhere);
    return saved;
}

void restore_standard_output(int handle)
{
    if (handle < 0) return;
    std::fflush(stdout);
    dup2(handle, STDOUT_FILENO);
    close(handle);
}
