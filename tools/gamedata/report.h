#pragma once

#include <string_view>

// Prints "gamedata: <subject>: <problem>" and a line break on standard error, and answers false, so that a
// failing step can end with `return fail(path, "...")`. The subject is a file name or an option.
bool fail(std::string_view subject, std::string_view problem);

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
    const int handle = silence_standard_output();
    const bool result = action();
    restore_standard_output(handle);
    return result;
}
