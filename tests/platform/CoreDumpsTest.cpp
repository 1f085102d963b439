// A run that holds secrets writes no core file and cannot be read by another process.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CoreDumps.h"

namespace varnow::platform {
namespace {

TEST(CoreDumpsTest, AProcessThatForbidsThemHasACoreLimitOfZeroAndIsNotDumpable) {
    // In a child of its own: the test's process keeps its limits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ForbidCoreDumps();
        rlimit limit{};
        const bool noCore =
            getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0 && limit.rlim_max == 0;
        const bool notDumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        _exit((noCore ? 0 : 1) | (notDumpable ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "a core limit above zero";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "still dumpable";
}

}  // namespace
}  // namespace varnow::platform
