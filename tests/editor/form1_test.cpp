#include "editor/form1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "errors/run_time_error.h"
#include "settings_file/record_rules.h"
#include "support/row_name.h"
#include "support/sample_files.h"
#include "support/scripted_view.h"
#include "support/temp_folder.h"

namespace {

using editor::ControlId;
using editor::Form1;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::ScriptedView;
using test_support::TempFolder;
using test_support::WriteBytes;

const Bytes& kFirstFile = test_support::kEdgeValues;

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(first, kFirstFile);
    WriteBytes(second, Bytes(14, 0));
    form.Start();
  }

  void LoadFile(const std::filesystem::path& path) {
    view.answers.push_back(path);
    form.Load();
  }

  void Type(ControlId box, std::string text) { view.texts[box] = std::move(text); }

  TempFolder folder;
  std::filesystem::path first = folder / "settings.ini";
  std::filesystem::path second = folder / "second.ini";
  ScriptedView view;
  Form1 form{view, view};
};

TEST_F(Form1Test, StartsWithNoFileSaveDisabledAndTheFocusInTheBottomBox) {
  EXPECT_TRUE(form.FilePath().empty());
  EXPECT_FALSE(form.SaveEnabled());
  EXPECT_FALSE(view.saveEnabled);
  EXPECT_EQ(view.focus, ControlId::txtSLI);
}

TEST_F(Form1Test, LoadShowsTheFiveValuesFromTheTopBoxDownAndEnablesSave) {
  LoadFile(first);
  EXPECT_EQ(view.texts[ControlId::txtSTI], "-5");
  EXPECT_EQ(view.texts[ControlId::txtSCL], "0");
  EXPECT_EQ(view.texts[ControlId::txtSN], "120");
  EXPECT_EQ(view.texts[ControlId::txtSMT], "32767");
  EXPECT_EQ(view.texts[ControlId::txtSLI], "-32768");
  EXPECT_EQ(form.FilePath(), first);
  EXPECT_TRUE(form.SaveEnabled());
  EXPECT_TRUE(view.saveEnabled);
  EXPECT_EQ(ReadBytes(first), kFirstFile) << "a Load never writes";
}

TEST_F(Form1Test, EveryLoadOpensTheDialogWithTheFiltersAndAnEmptyFileName) {
  LoadFile(first);
  LoadFile(second);
  ASSERT_EQ(view.dialogFileNames.size(), 2U);
  EXPECT_EQ(view.dialogFileNames[0], "");
  EXPECT_EQ(view.dialogFileNames[1], "");
  ASSERT_EQ(view.dialogFilters.size(), 2U);
  EXPECT_EQ(view.dialogFilters[0].description, "Setting.ini");
  EXPECT_EQ(view.dialogFilters[1].pattern, "*.*");
}

TEST_F(Form1Test, CancelOnTheFirstLoadChangesNothing) {
  LoadFile({});
  EXPECT_TRUE(form.FilePath().empty());
  EXPECT_FALSE(view.saveEnabled);
  EXPECT_TRUE(view.texts.empty());
  EXPECT_TRUE(view.reports.empty());
}

TEST_F(Form1Test, CancelAfterALoadKeepsThePathTheEditsAndSave) {
  LoadFile(first);
  Type(ControlId::txtSN, "77");
  LoadFile({});
  EXPECT_EQ(form.FilePath(), first);
  EXPECT_EQ(view.texts[ControlId::txtSN], "77");
  EXPECT_TRUE(view.saveEnabled);
}

TEST_F(Form1Test, ASecondLoadReplacesEditsAndLaterSavesGoToTheSecondFile) {
  LoadFile(first);
  Type(ControlId::txtSTI, "999");
  LoadFile(second);
  EXPECT_EQ(view.texts[ControlId::txtSTI], "0");
  Type(ControlId::txtSCL, "3");
  form.Save();
  EXPECT_EQ(ReadBytes(first), kFirstFile);
  EXPECT_EQ(ReadBytes(second), (Bytes{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Form1Test, SaveWritesTheTypedValuesAndLeavesTheTextsAsTyped) {
  LoadFile(first);
  Type(ControlId::txtSTI, "12abc");
  Type(ControlId::txtSCL, "");
  Type(ControlId::txtSN, " 7 ");
  Type(ControlId::txtSMT, "1 000");
  Type(ControlId::txtSLI, "-4.5");
  form.Save();
  EXPECT_TRUE(view.reports.empty());
  const Bytes expected{0x11, 0x11, 12,   0,    0,    0,    0x22, 0x22,
                       7,    0,    0xE8, 0x03, 0xFC, 0xFF, 0x33, 0x33};
  EXPECT_EQ(ReadBytes(first), expected);
  EXPECT_EQ(view.texts[ControlId::txtSTI], "12abc");
  EXPECT_EQ(view.texts[ControlId::txtSLI], "-4.5");
  EXPECT_TRUE(view.saveEnabled);
  form.Save();
  EXPECT_EQ(ReadBytes(first), expected) << "two Saves in a row write the same bytes";
}

// Boxes typed, in order from the top; the first that does not convert is reported, by its whole
// label and its text (cut short when long), and takes the focus.
struct OverflowCase {
  const char* name;
  std::vector<std::pair<ControlId, std::string>> typed;
  ControlId reported;
  std::string detail;
  // The top box's value once Save has stopped: converted when it lies above the reported box.
  std::int16_t topValue;
  // Overflow, or Type mismatch for a minus that is not the - key's.
  int number = 6;
};

const std::string kOutsideTheRange = ", which is outside the range -32768 to 32767.";
const std::string kNotTheMinusKey =
    ", whose minus sign is not the one of the - key: type the minus with the - key.";

const OverflowCase kOverflowCases[] = {
    {"HalfAboveTheTopInTheLastBox",
     {{ControlId::txtSTI, "1"}, {ControlId::txtSLI, "32767.5"}},
     ControlId::txtSLI,
     "The box \"Interval of timer on 'form4':\" holds \"32767.5\"" + kOutsideTheRange,
     1},
    {"StopsAtTheFirstOfTwoBadBoxes",
     {{ControlId::txtSN, "-32769"}, {ControlId::txtSLI, "99999"}},
     ControlId::txtSN,
     "The box \"Maximal number of tanks at the same time:\" holds \"-32769\"" + kOutsideTheRange,
     -5},
    {"TheLongestLabelWhole",
     {{ControlId::txtSN, "40000"}},
     ControlId::txtSN,
     "The box \"Maximal number of tanks at the same time:\" holds \"40000\"" + kOutsideTheRange,
     -5},
    {"AVeryLongTextQuotedShort",
     {{ControlId::txtSTI, std::string(5000, '9')}},
     ControlId::txtSTI,
     "The box \"Interval of main timer ('form1'):\" holds \"" + std::string(40, '9') +
         "...\" (5000 characters)" + kOutsideTheRange,
     -5},
    // A minus pasted from a web page would read as no number, 0; the box is refused instead.
    {"ATypographicMinus",
     {{ControlId::txtSTI, "1"},
      {ControlId::txtSCL,
       "\xE2\x88\x92"
       "3"}},
     ControlId::txtSCL,
     "The box \"Current level:\" holds \"\xE2\x88\x92"
     "3\"" +
         kNotTheMinusKey,
     1,
     13},
    {"AnEnDashAfterBlanks",
     {{ControlId::txtSMT, " \xE2\x80\x93 7"}},
     ControlId::txtSMT,
     "The box \"Number of tanks to destroy:\" holds \" \xE2\x80\x93 7\"" + kNotTheMinusKey,
     -5,
     13},
    {"AFullwidthHyphenMinus",
     {{ControlId::txtSLI,
       "\xEF\xBC\x8D"
       "1"}},
     ControlId::txtSLI,
     "The box \"Interval of timer on 'form4':\" holds \"\xEF\xBC\x8D"
     "1\"" +
         kNotTheMinusKey,
     -5,
     13},
};

class Form1OverflowTest : public Form1Test, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(Form1OverflowTest, IsReportedByTheBoxsLabelFocusesItAndLeavesTheFileUntouched) {
  const OverflowCase& row = GetParam();
  LoadFile(first);
  for (const auto& [box, text] : row.typed) {
    Type(box, text);
  }
  form.Save();
  EXPECT_EQ(ReadBytes(first), kFirstFile);
  ASSERT_EQ(view.reports.size(), 1U);
  EXPECT_EQ(view.reports[0].Number(), row.number);
  EXPECT_EQ(view.reports[0].Detail(), row.detail);
  EXPECT_EQ(view.focus, row.reported);
  for (const auto& [box, text] : row.typed) {
    EXPECT_EQ(view.texts[box], text) << "the texts stay as typed";
  }
  EXPECT_EQ(form.Values().STI, row.topValue);
  EXPECT_TRUE(view.saveEnabled);
}

INSTANTIATE_TEST_SUITE_P(Boxes, Form1OverflowTest, ::testing::ValuesIn(kOverflowCases),
                         test_support::RowName());

TEST_F(Form1Test, APathWithInvisibleCharactersIsShownEscapedInTheReport) {
  const auto lost =
      folder.Path() / std::filesystem::path(u8"a\u2028b\u202ec\u200f") / "settings.ini";
  LoadFile(lost);
  ASSERT_EQ(view.reports.size(), 1U);
  const std::string text = errors::ReportText(view.reports[0]);
  EXPECT_NE(text.find("a\\u2028b\\u202ec\\u200f"), std::string::npos) << text;
  EXPECT_EQ(text.find("\u2028"), std::string::npos) << "a line separator in the report";
}

TEST_F(Form1Test, AFailedLoadKeepsThePathTheBoxesAndSave) {
  LoadFile(first);
  Type(ControlId::txtSN, "55");
  const auto lost = folder / "gone" / "settings.ini";
  LoadFile(lost);
  ASSERT_EQ(view.reports.size(), 1U);
  EXPECT_EQ(view.reports[0].Number(), 76);
  EXPECT_NE(view.reports[0].Detail().find(lost.string()), std::string::npos);
  EXPECT_EQ(form.FilePath(), first);
  EXPECT_EQ(view.texts[ControlId::txtSN], "55");
  // Saving now writes the values in the boxes into the file they came from.
  form.Save();
  EXPECT_EQ(ReadBytes(first)[8], 55);
}

TEST_F(Form1Test, AFailedFirstLoadLeavesSaveDisabled) {
  LoadFile(folder / "gone" / "x.ini");
  EXPECT_FALSE(view.saveEnabled);
  EXPECT_TRUE(form.FilePath().empty());
  form.Save();
  EXPECT_EQ(view.reports.size(), 1U) << "Save does nothing while it is disabled";
}

TEST_F(Form1Test, ASaveAfterTheFolderWasRemovedReportsThePathAndKeepsTheTexts) {
  const auto sub = folder / "sub";
  std::filesystem::create_directory(sub);
  WriteBytes(sub / "settings.ini", Bytes(14, 0));
  LoadFile(sub / "settings.ini");
  Type(ControlId::txtSMT, "8");
  std::filesystem::remove_all(sub);
  view.choices.emplace_back("&Create");
  form.Save();
  EXPECT_EQ(view.questions.size(), 1U) << "whether to create the file again";
  ASSERT_EQ(view.reports.size(), 1U);
  EXPECT_EQ(view.reports[0].Number(), 76);
  EXPECT_NE(view.reports[0].Detail().find((sub / "settings.ini").string()), std::string::npos);
  EXPECT_EQ(view.texts[ControlId::txtSMT], "8");
  EXPECT_TRUE(view.saveEnabled);
  EXPECT_FALSE(std::filesystem::exists(sub));
}

#ifndef _WIN32
TEST_F(Form1Test, ReportsAndQuestionsShowAPathWithControlCharactersEscaped) {
  const std::filesystem::path odd = folder / "a\nb\x1b[2J.ini";
  WriteBytes(odd, kFirstFile);
  LoadFile(odd);
  std::filesystem::remove(odd);
  view.choices.emplace_back("Cancel");
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  EXPECT_NE(view.questions[0].text.find("a\\nb\\x1b[2J.ini\" no longer exists"), std::string::npos)
      << view.questions[0].text;
  LoadFile(folder / "gone\t" / "a\nb\x1b[2J.ini");
  ASSERT_EQ(view.reports.size(), 1U);
  EXPECT_NE(view.reports[0].Detail().find("/gone\\t/a\\nb\\x1b[2J.ini\": "), std::string::npos)
      << view.reports[0].Detail();
  EXPECT_EQ(view.reports[0].Detail().find_first_of("\n\t\x1b"), std::string::npos);
}
#endif

struct Opening {
  std::filesystem::path path;
  settings_file::OpenMode mode;
};

TEST(Form1OpenerTest, LoadAndSaveReachTheFileThroughTheOpenerGiven) {
  const test_support::SettingsFolder game(kFirstFile);
  std::vector<Opening> openings;
  ScriptedView view;
  Form1 form(view, view, [&](const std::filesystem::path& path, settings_file::OpenMode mode) {
    openings.push_back({path, mode});
    return settings_file::OpenRecordFile(path, mode);
  });
  form.Start();
  view.answers.push_back(game.file);
  form.Load();
  view.texts[ControlId::txtSN] = "9";
  form.Save();
  ASSERT_EQ(openings.size(), 2U) << "Save compares and writes through one open";
  EXPECT_EQ(openings[0].path, game.file);
  EXPECT_EQ(openings[0].mode, settings_file::OpenMode::ReadOrCreate);
  EXPECT_EQ(openings[1].path, game.file);
  EXPECT_EQ(openings[1].mode, settings_file::OpenMode::WriteExisting);
  EXPECT_EQ(ReadBytes(game.file)[8], 9);
  EXPECT_TRUE(view.reports.empty());
}

// A failure other than a report of the editor's own, thrown by whatever the Load reaches.
struct ForeignFailure {
  const char* name;
  std::function<void()> thrown;
  const char* report;
};

class Form1ForeignFailureTest : public ::testing::TestWithParam<ForeignFailure> {};

TEST_P(Form1ForeignFailureTest, IsReportedInTheWordsSettingsIniUsesAndLoadsNothing) {
  ScriptedView view;
  Form1 form(view, view,
             [&](const std::filesystem::path&,
                 settings_file::OpenMode) -> std::unique_ptr<settings_file::RecordFile> {
               GetParam().thrown();
               return nullptr;
             });
  form.Start();
  view.answers.emplace_back("settings.ini");
  form.Load();
  ASSERT_EQ(view.reports.size(), 1U);
  EXPECT_EQ(errors::ReportText(view.reports[0]), GetParam().report);
  EXPECT_FALSE(view.saveEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, Form1ForeignFailureTest,
    ::testing::Values(ForeignFailure{"OutOfMemory", [] { throw std::bad_alloc(); },
                                     "Run-time error '7':\n\nOut of memory"},
                      ForeignFailure{
                          "AnyOther", [] { throw std::runtime_error("the reason given"); },
                          "Run-time error '57':\n\nDevice I/O error\n\nthe reason given"}),
    test_support::RowName());

}  // namespace
