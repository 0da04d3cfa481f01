// The allocation probe of this test program, which the tests of hostile files use.

#include <gtest/gtest.h>

#include <vector>

#define ALLOCATION_PROBE_DEFINE
#include "allocation_probe.h"

namespace {

TEST(AllocationProbe, NotesTheLargestAllocation)
{
    reset_largest_allocation();
    const std::vector<char> small(100), large(5000);
    EXPECT_EQ(largest_allocation(), 5000u);
}

}  // namespace
