#include "fault_scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "settings_file/file_error.h"

namespace faults {

namespace {

using editor::ControlId;

constexpr std::array kBoxes{ControlId::txtSTI, ControlId::txtSCL, ControlId::txtSN,
                            ControlId::txtSMT, ControlId::txtSLI};
// Far more than any command on a local file needs; only a hang reaches it.
constexpr unsigned kHangSeconds = 20;

}  // namespace

Scenario::Scenario(settings_file::RecordFileOpener open) : form(view, std::move(open)) {
  form.Start();
}

void Scenario::Load(const std::filesystem::path& path) {
  view.answers.push_back(path);
  form.Load();
}

void Scenario::TypeAll() {
  for (std::size_t i = 0; i < kBoxes.size(); ++i) {
    view.texts[kBoxes[i]] = kTyped[i];
  }
}

void Scenario::ExpectNothingLost(const std::filesystem::path& loaded) const {
  EXPECT_EQ(form.FilePath(), loaded);
  EXPECT_TRUE(form.SaveEnabled());
  EXPECT_TRUE(view.saveEnabled);
  for (std::size_t i = 0; i < kBoxes.size(); ++i) {
    EXPECT_EQ(view.BoxText(kBoxes[i]), kTyped[i]) << "box " << i << " lost its text";
  }
}

void Scenario::ExpectOneReport(int number, const std::filesystem::path& path,
                               const std::string& reason) const {
  ASSERT_EQ(view.reports.size(), 1U);
  const errors::RunTimeError& report = view.reports[0];
  EXPECT_EQ(report.Number(), number) << report.what();
  const std::string quoted = "\"" + settings_file::PathText(path) + "\"";
  EXPECT_NE(report.Detail().find(quoted), std::string::npos) << report.Detail();
  EXPECT_NE(report.Detail().find(reason), std::string::npos) << report.Detail();
}

void ExpectAsNobody(const std::function<void()>& scenario) {
  const int result = test_support::RunAsNobody([&] {
    ::alarm(kHangSeconds);
    scenario();
    std::fflush(stdout);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(result, 0) << (result == test_support::kChildFailed
                               ? "the scenario hung, crashed or could not drop its privileges"
                               : "the scenario's expectations failed, as printed above");
}

}  // namespace faults
