#pragma once

#include <cstddef>

// The largest single allocation through operator new since the last reset, in a test program whose global
// operator new notes it (allocation_probe_definitions.h).
std::size_t largest_allocation();
void reset_largest_allocation();
