// gamedata's failure reports: an exception becomes its one line, and standard output comes back after a
// loader that was silenced threw.

#include "report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

namespace {

TEST(Report, AnAllocationThatThrowsWhileOutputIsSilencedIsOneLineAndTheOutputComesBack)
{
    struct stat before = {};
    ASSERT_EQ(fstat(STDOUT_FILENO, &before), 0);
    testing::internal::CaptureStderr();
    const bool result = run_reporting_exceptions(
        "big.rfn", [] { return with_standard_output_silenced([]() -> bool { throw std::bad_alloc(); }); });
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result);
    EXPECT_EQ(
        message,
        "gamedata: big.rfn: ran out of memory: the system could not give what reading or writing it needs\n");
    struct stat after = {};
    ASSERT_EQ(fstat(STDOUT_FILENO, &after), 0);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

}  // namespace
