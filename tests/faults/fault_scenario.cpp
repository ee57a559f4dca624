#include "fault_scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "fault_cases.h"

namespace faults {

namespace {

using editor::ControlId;

constexpr std::array kBoxes{ControlId::txtSTI, ControlId::txtSCL, ControlId::txtSN,
                            ControlId::txtSMT, ControlId::txtSLI};
// Far more than any command on a local file needs; only a hang reaches it.
constexpr unsigned kHangSeconds = 20;

}  // namespace

Scenario::Scenario(settings_file::RecordFileOpener open) : form(view, view, std::move(open)) {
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
  faults::ExpectOneReport(view.reports, number, path, reason);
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
