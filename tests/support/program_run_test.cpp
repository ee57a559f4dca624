// The bounded wait every test that starts a process ends it with.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "support/patience.h"
#include "support/program_run.h"

namespace {

using std::chrono::steady_clock;

// A forked child that runs body, which never returns.
[[nodiscard]] pid_t Child(void (*body)()) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
  }
  return child;
}

TEST(WaitUntilTest, AChildThatEndsInTimeGivesItsExitStatus) {
  const pid_t child = Child([] { std::_Exit(3); });
  ASSERT_GT(child, 0);
  bool inTime = false;
  const int status =
      test_support::WaitUntil(child, steady_clock::now() + test_support::kPatience, inTime);
  EXPECT_TRUE(inTime);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(WaitUntilTest, AChildStillRunningAtTheDeadlineIsKilled) {
  const pid_t child = Child([] {
    for (;;) {
      ::pause();
    }
  });
  ASSERT_GT(child, 0);
  bool inTime = true;
  const int status =
      test_support::WaitUntil(child, steady_clock::now() + std::chrono::milliseconds(50), inTime);
  EXPECT_FALSE(inTime);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(::kill(child, 0), -1) << "the killed child was not reaped";
}

}  // namespace
#endif
