// Many Load and Save cycles on one file through the window's commands.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fault_scenario.h"

namespace {

using editor::ControlId;
using test_support::Bytes;
using test_support::ReadBytes;

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Resident memory in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  ADD_FAILURE() << "no VmRSS in /proc/self/status";
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's quarantine holds freed memory on purpose; its leak check stands in for this.
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

TEST(CycleTest, TenThousandLoadsAndSavesLeakNoDescriptorNorMemoryAndLeaveTheBytesRight) {
  constexpr int kCycles = 10'000;
  constexpr int kWarmUp = 500;
  faults::Scenario s;
  std::size_t descriptors = 0;
  long memory = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    if (cycle == kWarmUp) {
      descriptors = OpenDescriptors();
      memory = ResidentKiB();
    }
    s.Load(s.file);
    // Each Save writes what the next Load must show.
    ASSERT_EQ(s.view.texts[ControlId::txtSN], std::to_string(cycle == 0 ? -22104 : cycle - 1));
    s.view.texts[ControlId::txtSN] = std::to_string(cycle);
    s.form.Save();
    ASSERT_TRUE(s.view.reports.empty()) << "cycle " << cycle << ": " << s.view.reports[0].what();
    s.view.dialogFileNames.clear();
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  if (kMemoryIsMeasurable) {
    EXPECT_LT(ResidentKiB() - memory, 256) << "KiB more resident after the cycles";
  }
  Bytes expected = faults::kOriginal;
  expected[8] = static_cast<std::uint8_t>((kCycles - 1) & 0xFF);
  expected[9] = static_cast<std::uint8_t>((kCycles - 1) >> 8);
  EXPECT_EQ(ReadBytes(s.file), expected);
}

}  // namespace
