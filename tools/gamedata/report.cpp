/*
 * Writes failure lines to standard error, and points descriptor 1 at /dev/null and back by way of
 * a saved duplicate.
 */
#include "report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

bool fail(std::string_view subject, std::string_view problem)
{
    std::fprintf(stderr, "gamedata: %.*s: %.*s\n", int(subject.size()), subject.data(), int(problem.size()),
                 problem.data());
    return false;
}

int silence_standard_output()
{
    // Text buffered earlier must leave before the swap, or a later flush would send it to
    // /dev/null.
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
    // Flushed before dup2, so that text buffered while silenced is dropped instead of appearing on
    // the restored output.
    std::fflush(stdout);
    dup2(handle, STDOUT_FILENO);
    close(handle);
}
