// Load, through the window's command, of something that is no settings file it may read.
#include <gtest/gtest.h>

#include "fault_cases.h"
#include "fault_scenario.h"
#include "support/row_name.h"

namespace {

using faults::Listing;
using faults::Scenario;
namespace fs = std::filesystem;

class LoadFaultTest : public ::testing::TestWithParam<faults::LoadFault> {};

TEST_P(LoadFaultTest, IsReportedAtOnceCreatesNothingAndKeepsTheWindowAsItWas) {
  const faults::LoadFault& fault = GetParam();
  Scenario s;
  faults::ExpectAsNobody([&] {
    const fs::path bad = fault.make(s);
    const auto before = Listing(s.folder);

    s.Load(bad);
    s.ExpectOneReport(fault.number, bad, fault.reason);
    EXPECT_TRUE(s.form.FilePath().empty()) << "a failed first Load leaves no file to save to";
    EXPECT_FALSE(s.view.saveEnabled);
    EXPECT_TRUE(s.view.texts.empty());

    s.view.reports.clear();
    s.Load(s.file);
    s.TypeAll();
    s.Load(bad);
    s.ExpectOneReport(fault.number, bad, fault.reason);
    s.ExpectNothingLost(s.file);
    EXPECT_EQ(Listing(s.folder), before) << "a failed Load created or removed a file";

    // The typed values still go into the file they were loaded from.
    s.form.Save();
    EXPECT_EQ(s.view.reports.size(), 1U);
  });
  EXPECT_EQ(test_support::ReadBytes(s.file), faults::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Faults, LoadFaultTest, ::testing::ValuesIn(faults::LoadFaults()),
                         test_support::RowName());

}  // namespace
