// The fault suite's Windows rows through the Win32 window, driven as a user would: what the
// user is told, and that nothing is lost.
#include <windows.h>

// After windows.h, which it needs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "fault_cases.h"
#include "platform/windows/wide_text.h"
#include "support/record_bytes.h"
#include "support/row_name.h"
#include "support/scripted_dialogs.h"
#include "win32/main_window.h"
#include "window_driver.h"

namespace {

using editor::ControlId;
using platform::Wide;
using test_support::Bytes;
using test_support::ReadBytes;
namespace fs = std::filesystem;

constexpr std::array kBoxes{ControlId::txtSTI, ControlId::txtSCL, ControlId::txtSN,
                            ControlId::txtSMT, ControlId::txtSLI};

// The shown window on a fault case's files, reaching them through an injector left unarmed
// until a case arms it.
class FaultWindow : public faults::FaultFiles {
 public:
  FaultWindow() {
    window.Show(SW_SHOWNORMAL);
    driver.Pump();
  }

  void Load(const fs::path& path) {
    dialogs.answers.push_back(path);
    driver.Click(ControlId::cmdLoad1);
  }

  void TypeAll() {
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
      driver.Type(kBoxes[i], Wide(faults::kTyped[i]));
    }
  }

  // The state a failed command must leave: the last good file, Save enabled, the texts as typed.
  void ExpectNothingLost(const fs::path& loaded) {
    EXPECT_EQ(window.Form().FilePath(), loaded);
    EXPECT_TRUE(window.Form().SaveEnabled());
    EXPECT_NE(::IsWindowEnabled(driver.Control(ControlId::cmdSave1)), 0);
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
      EXPECT_EQ(driver.Text(kBoxes[i]), Wide(faults::kTyped[i])) << "box " << i << " lost its text";
    }
  }

  void ExpectOneReport(int number, const fs::path& path, const std::string& reason) const {
    faults::ExpectOneReport(dialogs.reports, number, path, reason);
  }

  faults::Injector injector;
  test_support::ScriptedDialogs dialogs;
  win32::MainWindow window{::GetModuleHandleW(nullptr), dialogs, injector.Opener()};
  test_support::WindowDriver driver{window};
};

class Win32SaveFaultTest : public ::testing::TestWithParam<faults::SaveFault> {};

TEST_P(Win32SaveFaultTest, IsReportedWithThePathAndReasonAndLosesNothing) {
  const faults::SaveFault& fault = GetParam();
  FaultWindow w;
  const fs::path loaded = fault.prepare(w);
  w.Load(loaded);
  ASSERT_TRUE(w.dialogs.reports.empty());
  w.TypeAll();
  fault.breakAfterLoad(w, loaded);
  if (fault.answer != nullptr) {
    w.dialogs.choices.emplace_back(fault.answer);
  }
  w.driver.Click(ControlId::cmdSave1);
  EXPECT_EQ(w.dialogs.questions.size(), fault.answer != nullptr ? 1U : 0U);
  w.ExpectOneReport(fault.number, loaded, fault.reason);
  w.ExpectNothingLost(loaded);
  w.held.reset();
  faults::ExpectTheFileKept(fault, w.file);
}

INSTANTIATE_TEST_SUITE_P(Faults, Win32SaveFaultTest, ::testing::ValuesIn(faults::SaveFaults()),
                         test_support::RowName());

class Win32LoadFaultTest : public ::testing::TestWithParam<faults::LoadFault> {};

TEST_P(Win32LoadFaultTest, IsReportedAndTheWindowStaysOnTheLastGoodFile) {
  const faults::LoadFault& fault = GetParam();
  FaultWindow w;
  w.Load(w.file);
  w.TypeAll();
  const fs::path bad = fault.make(w);
  const auto before = faults::Listing(w.folder);
  w.Load(bad);
  w.ExpectOneReport(fault.number, bad, fault.reason);
  w.ExpectNothingLost(w.file);
  EXPECT_EQ(faults::Listing(w.folder), before) << "a failed Load created something";
  EXPECT_EQ(ReadBytes(w.file), faults::kOriginal);
}

INSTANTIATE_TEST_SUITE_P(Faults, Win32LoadFaultTest, ::testing::ValuesIn(faults::LoadFaults()),
                         test_support::RowName());

class Win32InjectedSaveFaultTest : public ::testing::TestWithParam<faults::InjectedFault> {};

TEST_P(Win32InjectedSaveFaultTest, IsReportedNeverAsSuccessAndTheNextSaveMendsTheFile) {
  const faults::InjectedFault& fault = GetParam();
  FaultWindow w;
  w.injector.step = fault.step;
  w.Load(w.file);
  w.TypeAll();
  w.injector.armed = true;
  w.driver.Click(ControlId::cmdSave1);
  w.ExpectOneReport(fault.number, w.file, fault.reason);
  w.ExpectNothingLost(w.file);
  EXPECT_EQ(ReadBytes(w.file), fault.after);

  w.injector.armed = false;
  w.driver.Click(ControlId::cmdSave1);
  EXPECT_EQ(w.dialogs.reports.size(), 1U);
  EXPECT_EQ(ReadBytes(w.file), faults::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Faults, Win32InjectedSaveFaultTest,
                         ::testing::ValuesIn(faults::InjectedSaveFaults()),
                         test_support::RowName());

// The handles this process holds. Where GetProcessHandleCount says none (Wine has it as a stub),
// each handle value is asked after in turn: a process numbers its handles from 4 up, reusing the
// lowest free one, so a leak shows as more valid values. Listing the system's handle table
// instead would look into every process, and Wine 8's server crashes when one of them is just
// starting and has no handle yet.
std::size_t HandleCount() {
  DWORD count = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &count) != 0 && count != 0) {
    return count;
  }
  constexpr std::uintptr_t kHandleStep = 4;
  constexpr std::uintptr_t kHighestHandle = kHandleStep * (1U << 14U);
  std::size_t open = 0;
  for (std::uintptr_t value = kHandleStep; value <= kHighestHandle; value += kHandleStep) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0) {
      ++open;
    }
  }
  return open;
}

TEST(Win32CycleTest, AThousandLoadsAndSavesLeakNoHandleAndLeaveTheBytesRight) {
  constexpr int kCycles = 1'000;
  constexpr int kWarmUp = 50;
  // Handles the system may open for itself meanwhile; a leak per cycle would be hundreds.
  constexpr std::size_t kSlack = 8;
  FaultWindow w;
  std::size_t handles = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    if (cycle == kWarmUp) {
      handles = HandleCount();
      // The count sees a handle opened, or it could not see a leak either.
      const HANDLE probe = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
      ASSERT_GT(HandleCount(), handles);
      ::CloseHandle(probe);
    }
    w.Load(w.file);
    // Each Save writes what the next Load must show.
    ASSERT_EQ(w.driver.Text(ControlId::txtSN), std::to_wstring(cycle == 0 ? -22104 : cycle - 1));
    w.driver.Type(ControlId::txtSN, std::to_wstring(cycle));
    w.driver.Click(ControlId::cmdSave1);
    ASSERT_TRUE(w.dialogs.reports.empty())
        << "cycle " << cycle << ": " << w.dialogs.reports[0].what();
  }
  EXPECT_LE(HandleCount(), handles + kSlack);
  // txtSN's record holds the last cycle's number.
  const Bytes expected = test_support::WithRecord(faults::kOriginal, 5, kCycles - 1);
  EXPECT_EQ(ReadBytes(w.file), expected);
}

}  // namespace
