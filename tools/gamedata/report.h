#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

class FileProvider;

// Prints "gamedata: <subject>: <problem>" and a line break on standard error, and answers false, so that a
// failing step can end with `return fail(path, "...")`. The subject is a file name or an option.
bool fail(std::string_view subject, std::string_view problem);

// A size as the messages give it: "16x24".
[[nodiscard]] std::string size_text(std::int64_t width, std::int64_t height);

// Reports a save through files that answered false: "<path>: could not be written: "
// and the cause the system reported (no space left, a read-only file system, permission denied, a file
// too large, a folder that does not exist, ...), or cannot_hold when it reported none, since the saver then
// refused the content before it opened the file. Answers false.
bool save_failed(const std::string& path, const FileProvider& files, std::string_view cannot_hold);

// Whether standard output may take a file's bytes: not when it is a terminal, which they would garble
// (reported, "-: ...").
[[nodiscard]] bool writable_standard_output();

// Runs action and answers what it answers; an exception that leaves it (an allocation that failed, above
// all) is reported as a failure about subject, so that none ends the program without its message.
template <typename Action>
bool run_reporting_exceptions(std::string_view subject, Action action)
{
    try {
        return action();
    } catch (const std::bad_alloc&) {
        return fail(subject, "ran out of memory: the system could not give what reading or writing it needs");
    } catch (const std::exception& error) {
        return fail(subject, std::string("failed: ") + error.what());
    }
}

// Runs action with the process's standard output sent nowhere, and answers what it answers. Some loaders
// of the library print their own messages on standard output, where they would mix with what gamedata
// prints there (and spoil --json); gamedata reports every failure itself, on standard error.
template <typename Action>
bool with_standard_output_silenced(Action action);

// The two halves of with_standard_output_silenced: the first answers a handle for the second (-1 when the
// output could not be redirected, which the second then leaves alone).
[[nodiscard]] int silence_standard_output();
void restore_standard_output(int handle);

template <typename Action>
bool with_standard_output_silenced(Action action)
{
    // Restored on the way out of an exception too, so that what gamedata prints next is not lost.
    struct Silenced
    {
        int handle = silence_standard_output();
        Silenced() = default;
        Silenced(const Silenced&) = delete;
        Silenced& operator=(const Silenced&) = delete;
        ~Silenced() { restore_standard_output(handle); }
    } silenced;
    return action();
}
