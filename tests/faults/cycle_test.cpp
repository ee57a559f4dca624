// Many Load and Save cycles on one file through the window's commands.
#include <gtest/gtest.h>

#include <string>

#include "fault_scenario.h"
#include "support/record_bytes.h"

namespace {

using editor::ControlId;
using test_support::Bytes;
using test_support::ReadBytes;

TEST(CycleTest, TenThousandLoadsAndSavesLeakNoDescriptorNorMemoryAndLeaveTheBytesRight) {
  constexpr int kCycles = 10'000;
  constexpr int kWarmUp = 500;
  faults::Scenario s;
  std::size_t descriptors = 0;
  long memory = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    if (cycle == kWarmUp) {
      descriptors = faults::OpenDescriptors();
      memory = faults::ResidentKiB();
    }
    s.Load(s.file);
    // Each Save writes what the next Load must show.
    ASSERT_EQ(s.view.texts[ControlId::txtSN], std::to_string(cycle == 0 ? -22104 : cycle - 1));
    s.view.texts[ControlId::txtSN] = std::to_string(cycle);
    s.form.Save();
    ASSERT_TRUE(s.view.reports.empty()) << "cycle " << cycle << ": " << s.view.reports[0].what();
    s.view.dialogFileNames.clear();
    s.view.dialogFolders.clear();
  }
  EXPECT_EQ(faults::OpenDescriptors(), descriptors);
  if (faults::kMemoryIsMeasurable) {
    EXPECT_LT(faults::ResidentKiB() - memory, 256) << "KiB more resident after the cycles";
  }
  // txtSN's record holds the last cycle's number.
  const Bytes expected = test_support::WithRecord(faults::kOriginal, 5, kCycles - 1);
  EXPECT_EQ(ReadBytes(s.file), expected);
}

}  // namespace
