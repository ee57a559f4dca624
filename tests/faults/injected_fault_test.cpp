// Failures of the operating system in the middle of a transfer, injected under the window's
// commands through the file layer's seam, and one real short write.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "fault_cases.h"
#include "fault_scenario.h"

namespace {

using faults::Scenario;
using test_support::Bytes;
using test_support::ReadBytes;
namespace fs = std::filesystem;

class InjectedSaveFaultTest : public ::testing::TestWithParam<faults::InjectedFault> {};

TEST_P(InjectedSaveFaultTest, IsReportedNeverAsSuccessAndTheNextSaveMendsTheFile) {
  const faults::InjectedFault& fault = GetParam();
  faults::Injector injector{.armed = false, .step = fault.step};
  Scenario s(injector.Opener());
  s.Load(s.file);
  s.TypeAll();
  injector.armed = true;
  s.form.Save();
  s.ExpectOneReport(fault.number, s.file, fault.reason);
  s.ExpectNothingLost(s.file);
  EXPECT_EQ(ReadBytes(s.file), fault.after);

  injector.armed = false;
  s.form.Save();
  EXPECT_EQ(s.view.reports.size(), 1U);
  EXPECT_EQ(ReadBytes(s.file), faults::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Faults, InjectedSaveFaultTest,
                         ::testing::ValuesIn(faults::InjectedSaveFaults()), faults::RowName());

TEST(InjectedLoadFaultTest, AFailingReadKeepsTheWindowAsItWas) {
  faults::Injector injector{.armed = false, .step = faults::Step::Read};
  Scenario s(injector.Opener());
  s.Load(s.file);
  s.TypeAll();
  injector.armed = true;
  const fs::path other = s.folder / "other.ini";
  test_support::WriteBytes(other, Bytes(14, 0x55));
  s.Load(other);
  s.ExpectOneReport(57, other, "Input/output error");
  s.ExpectNothingLost(s.file);
  EXPECT_EQ(ReadBytes(other), Bytes(14, 0x55));
}

// Whether the file-size signal is ignored, as a shell's ulimit may leave it, or ends the process.
class FileSizeLimitTest : public ::testing::TestWithParam<bool> {};

TEST_P(FileSizeLimitTest, RefusesTheFileGrowingSoNothingIsWritten) {
  // The file must grow from 9 to 14 bytes, which the limit of 10 refuses before any record.
  Scenario s;
  test_support::WriteBytes(s.file, Bytes(9, 0xA0));
  const bool ignored = GetParam();
  faults::ExpectAsNobody([&] {
    s.Load(s.file);
    s.TypeAll();
    if (ignored) {
      std::signal(SIGXFSZ, SIG_IGN);
    }
    const rlimit limit{.rlim_cur = 10, .rlim_max = 10};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    s.form.Save();
    s.ExpectOneReport(57, s.file, "File too large");
    s.ExpectNothingLost(s.file);
  });
  EXPECT_EQ(ReadBytes(s.file), Bytes(9, 0xA0));
}

INSTANTIATE_TEST_SUITE_P(Signal, FileSizeLimitTest, ::testing::Values(true, false),
                         [](const auto& row) { return row.param ? "Ignored" : "ByDefault"; });

}  // namespace
