// Save, through the window's command, into a file that has become impossible to write.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "fault_cases.h"
#include "fault_scenario.h"

namespace {

using faults::ExpectAsNobody;
using faults::Scenario;
using test_support::ReadBytes;
namespace fs = std::filesystem;

class SaveFaultTest : public ::testing::TestWithParam<faults::SaveFault> {};

TEST_P(SaveFaultTest, IsReportedWithThePathAndReasonAndLosesNothing) {
  const faults::SaveFault& fault = GetParam();
  Scenario s;
  ExpectAsNobody([&] {
    const fs::path loaded = fault.prepare(s);
    s.Load(loaded);
    ASSERT_TRUE(s.view.reports.empty());
    s.TypeAll();
    fault.breakAfterLoad(s, loaded);
    if (fault.answer != nullptr) {
      s.view.choices.emplace_back(fault.answer);
    }
    s.form.Save();
    EXPECT_EQ(s.view.questions.size(), fault.answer != nullptr ? 1U : 0U);
    s.ExpectOneReport(fault.number, loaded, fault.reason);
    s.ExpectNothingLost(loaded);
  });
  faults::ExpectTheFileKept(fault, s.file);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(faults::SaveFaults()),
                         faults::RowName());

// While Save's question waits, another program puts a link to a device where the file was.
struct DeviceWhileAsking {
  const char* name;
  // Makes Save ask: another program's change to the file, or the file removed.
  std::function<void(const faults::FaultFiles&)> beforeSave;
  const char* answer;
};

void PrintTo(const DeviceWhileAsking& row, std::ostream* out) { *out << row.name; }

class DeviceWhileAskingTest : public ::testing::TestWithParam<DeviceWhileAsking> {};

TEST_P(DeviceWhileAskingTest, TheAnswerThatWouldWriteIsRefused) {
  const DeviceWhileAsking& row = GetParam();
  Scenario s;
  s.Load(s.file);
  s.TypeAll();
  row.beforeSave(s);
  s.view.choices.emplace_back(row.answer);
  s.view.whileAsking = [&] {
    fs::remove(s.file);
    fs::create_symlink("/dev/null", s.file);
  };
  s.form.Save();
  EXPECT_EQ(s.view.questions.size(), 1U);
  s.ExpectOneReport(57, s.file, "Not a regular file");
  s.ExpectNothingLost(s.file);
  EXPECT_EQ(fs::read_symlink(s.file), "/dev/null");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeviceWhileAskingTest,
    ::testing::Values(DeviceWhileAsking{"Overwrite",
                                        [](const faults::FaultFiles& f) {
                                          test_support::Bytes changed = faults::kOriginal;
                                          changed[4] = 0x01;
                                          test_support::WriteBytes(f.file, changed);
                                        },
                                        "&Overwrite"},
                      DeviceWhileAsking{"Create",
                                        [](const faults::FaultFiles& f) { fs::remove(f.file); },
                                        "&Create"}),
    faults::RowName());

TEST(SaveInPlaceTest, AWritableFileInAReadOnlyFolderIsSavedInPlace) {
  // The file is written where it stands, never replaced through a new file beside it.
  Scenario s;
  ExpectAsNobody([&] {
    fs::permissions(s.folder, fs::perms::owner_read | fs::perms::owner_exec);
    s.Load(s.file);
    s.TypeAll();
    s.form.Save();
    EXPECT_TRUE(s.view.reports.empty());
    s.ExpectNothingLost(s.file);
  });
  EXPECT_EQ(ReadBytes(s.file), faults::kSaved);
  EXPECT_EQ(faults::Listing(s.folder), std::vector<std::string>{"settings.ini"});
}

}  // namespace
