// settings-ini where no /proc is mounted, as in many a container or chroot, with a link at its
// path turned between the file and a FIFO as fast as another thread can.
#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "errors/run_time_error.h"
#include "settings_file/file_error.h"
#include "settings_file/record_file.h"
#include "support/program_run.h"
#include "support/row_name.h"
#include "support/swapped_link.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCannotMakeTheNamespace = 125;

// Whether a report tells the truth of a path that exists throughout: the file opened, or found
// not to be one at that moment.
bool TellsTheTruth(const std::string& err, const fs::path& path) {
  const std::string quoted = "\"" + settings_file::PathText(path) + "\": ";
  return err.empty() || err.find(quoted + "Not a regular file\n") != std::string::npos ||
         err.find(quoted + "Replaced by another file while it was opened\n") != std::string::npos;
}

// The same swaps met in this process, by the way taken without /proc and openat2.
void RunTheSeamLevelChecks(const fs::path& folder) {
  int opens = 0;
  {
    const test_support::SwappedLink swapped(folder);
    for (int run = 0; run < 300; ++run) {
      const auto mode = run % 2 == 0 ? settings_file::OpenMode::ReadExisting
                                     : settings_file::OpenMode::WriteExisting;
      try {
        settings_file::OpenRecordFileBy(settings_file::CheckedOpen::ByFolder, swapped.Link(), mode)
            ->Close();
      } catch (const errors::RunTimeError& error) {
        EXPECT_TRUE(
            TellsTheTruth(std::string("settings-ini: ") + error.what() + "\n", swapped.Link()))
            << error.what();
      }
    }
    opens = swapped.FifoOpens();
  }
  EXPECT_EQ(opens, 0) << "the FIFO was opened for data";
}

// A sanitizer's runtime reads /proc for itself, so a sanitized build cannot run without it.
bool CannotRunWithoutProc(const test_support::ProgramRun& run) {
  return run.err.find("Sanitizer") != std::string::npos;
}

struct Kernel {
  const char* name;
  std::vector<std::string> options;
};

void PrintTo(const Kernel& row, std::ostream* out) { *out << row.name; }

class WithoutProcTest : public ::testing::TestWithParam<Kernel> {};

TEST_P(WithoutProcTest, ASwappedLinkNeverHasTheFifoOpenedNorAFileThereCalledNotFound) {
  const test_support::TempFolder folder;
  const fs::path program = test_support::BesideTheTests(SIE_PROGRAM_FROM_TESTS);
  const fs::path withoutProc = test_support::BesideTheTests(SIE_WITHOUT_PROC_FROM_TESTS);
  const auto run = [&](std::vector<std::string> arguments) {
    std::vector<std::string> all = GetParam().options;
    all.push_back(program.string());
    all.insert(all.end(), arguments.begin(), arguments.end());
    return test_support::RunProgram(withoutProc, all);
  };
  const test_support::ProgramRun probe = run({"--version"});
  if (probe.status == kCannotMakeTheNamespace || CannotRunWithoutProc(probe)) {
    std::cout << "settings-ini could not be run without /proc here (" << probe.err
              << "): only the checks in this process ran, by the way taken without /proc\n";
    RecordProperty("namespace", "none: " + probe.err);
    RunTheSeamLevelChecks(folder.Path());
    return;
  }
  ASSERT_EQ(probe.status, 0) << probe.err << probe.failure;
  int opens = 0;
  {
    const test_support::SwappedLink swapped(folder.Path());
    const std::string link = swapped.Link().string();
    for (int turn = 0; turn < 60; ++turn) {
      const test_support::ProgramRun done =
          turn % 2 == 0 ? run({"show", link}) : run({"set", link, "SCL=" + std::to_string(turn)});
      EXPECT_TRUE(done.status == 0 || done.status == 1) << done.err << done.failure;
      EXPECT_TRUE(TellsTheTruth(done.err, swapped.Link())) << done.err;
    }
    opens = swapped.FifoOpens();
  }
  EXPECT_EQ(opens, 0) << "the FIFO was opened for data";
}

TEST_P(WithoutProcTest, AKernelInterfaceIsStillRefused) {
  const fs::path program = test_support::BesideTheTests(SIE_PROGRAM_FROM_TESTS);
  std::vector<std::string> all = GetParam().options;
  all.insert(all.end(), {program.string(), "show", "/sys/kernel/uevent_seqnum"});
  const test_support::ProgramRun done =
      test_support::RunProgram(test_support::BesideTheTests(SIE_WITHOUT_PROC_FROM_TESTS), all);
  if (done.status == kCannotMakeTheNamespace || CannotRunWithoutProc(done)) {
    std::cout << "settings-ini could not be run without /proc here (" << done.err << ")\n";
    EXPECT_THROW((void)settings_file::OpenRecordFileBy(settings_file::CheckedOpen::ByFolder,
                                                       "/proc/self/status",
                                                       settings_file::OpenMode::ReadExisting),
                 errors::RunTimeError);
    return;
  }
  if (!fs::exists("/sys/kernel/uevent_seqnum")) {
    // No sysfs either: the namespace's only kernel file system left is none, so a missing file.
    EXPECT_NE(done.err.find("Path not found"), std::string::npos) << done.err;
    return;
  }
  EXPECT_EQ(done.status, 1);
  EXPECT_NE(done.err.find("A kernel interface (sysfs), not a settings file"), std::string::npos)
      << done.err;
}

INSTANTIATE_TEST_SUITE_P(Kernels, WithoutProcTest,
                         ::testing::Values(Kernel{"WithOpenat2", {}},
                                           Kernel{"WithoutOpenat2", {"--no-openat2"}}),
                         test_support::RowName());

}  // namespace
