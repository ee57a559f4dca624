// Save compares the file with what the editor last read from it or wrote to it, and asks before
// it would undo a change another program made.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/form1.h"
#include "settings_file/file_error.h"
#include "support/program_run.h"
#include "support/record_bytes.h"
#include "support/row_name.h"
#include "support/sample_files.h"
#include "support/scripted_view.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace test_support::save_question;
using editor::ControlId;
using editor::Form1;
using settings_file::SettingsValues;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::ScriptedView;
using test_support::TempFolder;
using test_support::WithRecord;
using test_support::WriteBytes;

const std::vector<std::string> kTypedBoxes{"10", "21", "5", "6", "7"};
constexpr std::array kBoxes{ControlId::txtSTI, ControlId::txtSCL, ControlId::txtSN,
                            ControlId::txtSMT, ControlId::txtSLI};

// Another program writing one record, as the game does, and leaving every other byte.
void WriteRecord(const fs::path& file, int record, std::int16_t value) {
  WriteBytes(file, WithRecord(ReadBytes(file), record, value));
}

struct CheckCase {
  const char* name;
  // What another program does to the file between the Load and the Save.
  std::function<void(const fs::path& file)> otherProgram;
  // The answer given, or none when Save must ask nothing.
  const char* choice;
  // Whether the question is the one for a file that is gone.
  bool gone;
  // The lines of the question that name the boxes changed.
  std::vector<std::string> named;
  // The file after the Save, or none when nothing may stand there.
  std::optional<Bytes> after;
  std::vector<std::string> boxesAfter;
};

void PrintTo(const CheckCase& row, std::ostream* out) { *out << row.name; }

const Bytes kOtherFile(20, 0x55);

const std::array kCheckCases{
    CheckCase{"NoChange", [](const fs::path&) {}, nullptr, false, {}, kOverwritten, kTypedBoxes},
    CheckCase{"RecordTwoChanged",
              [](const fs::path& f) { WriteRecord(f, 2, 30); },
              "&Overwrite",
              false,
              {"Interval of main timer ('form1'): 30 in the file, 10 when loaded."},
              kOverwritten,
              kTypedBoxes},
    CheckCase{"RecordThreeChangedWhereTheUserTypedToo",
              [](const fs::path& f) { WriteRecord(f, 3, 30); },
              "&Overwrite",
              false,
              {"Current level: 30 in the file, 20 when loaded."},
              kOverwritten,
              kTypedBoxes},
    CheckCase{"RecordFiveChangedAndReloaded",
              [](const fs::path& f) { WriteRecord(f, 5, 30); },
              "&Reload",
              false,
              {"Maximal number of tanks at the same time: 30 in the file, 5 when loaded."},
              WithRecord(kLoaded, 5, 30),
              {"10", "20", "30", "6", "7"}},
    CheckCase{"RecordSixChangedAndCancelled",
              [](const fs::path& f) { WriteRecord(f, 6, 30); },
              "Cancel",
              false,
              {"Number of tanks to destroy: 30 in the file, 6 when loaded."},
              WithRecord(kLoaded, 6, 30),
              kTypedBoxes},
    CheckCase{"RecordSevenChanged",
              [](const fs::path& f) { WriteRecord(f, 7, -30); },
              "&Overwrite",
              false,
              {"Interval of timer on 'form4': -30 in the file, 7 when loaded."},
              kOverwritten,
              kTypedBoxes},
    CheckCase{"ChangedToWhatTheUserTyped",
              [](const fs::path& f) { WriteRecord(f, 3, 21); },
              nullptr,
              false,
              {},
              kOverwritten,
              kTypedBoxes},
    CheckCase{"TwoRecordsChanged",
              [](const fs::path& f) {
                WriteRecord(f, 2, 30);
                WriteRecord(f, 7, 40);
              },
              "Cancel",
              false,
              {"Interval of main timer ('form1'): 30 in the file, 10 when loaded.",
               "Interval of timer on 'form4': 40 in the file, 7 when loaded."},
              WithRecord(WithRecord(kLoaded, 2, 30), 7, 40),
              kTypedBoxes},
    CheckCase{"ChangedTwiceIsAskedOnce",
              [](const fs::path& f) {
                WriteRecord(f, 5, 30);
                WriteRecord(f, 5, 31);
              },
              "Cancel",
              false,
              {"Maximal number of tanks at the same time: 31 in the file, 5 when loaded."},
              WithRecord(kLoaded, 5, 31),
              kTypedBoxes},
    // Record 5 keeps its low byte, 5, and so its value; those wholly past the end read 0.
    CheckCase{"FileShortenedSoThatRecordsPastItReadZero",
              [](const fs::path& f) { fs::resize_file(f, 9); },
              "&Overwrite",
              false,
              {"Number of tanks to destroy: 0 in the file, 6 when loaded.",
               "Interval of timer on 'form4': 0 in the file, 7 when loaded."},
              Bytes{0x11, 0x11, 10, 0, 21, 0, 0x22, 0x22, 5, 0, 6, 0, 7, 0},
              kTypedBoxes},
    CheckCase{"FileGrown",
              [](const fs::path& f) {
                Bytes grown = ReadBytes(f);
                grown.insert(grown.end(), 4, 0x44);
                WriteBytes(f, grown);
              },
              nullptr,
              false,
              {},
              [] {
                Bytes grown = kOverwritten;
                grown.insert(grown.end(), 4, 0x44);
                return grown;
              }(),
              kTypedBoxes},
    CheckCase{"FileReplacedByAnotherFile",
              [](const fs::path& f) {
                const fs::path other = f.parent_path() / "other.ini";
                WriteBytes(other, kOtherFile);
                fs::rename(other, f);
              },
              "&Overwrite",
              false,
              {"Interval of main timer ('form1'): 21845 in the file, 10 when loaded.",
               "Current level: 21845 in the file, 20 when loaded.",
               "Maximal number of tanks at the same time: 21845 in the file, 5 when loaded.",
               "Number of tanks to destroy: 21845 in the file, 6 when loaded.",
               "Interval of timer on 'form4': 21845 in the file, 7 when loaded."},
              Bytes{0x55, 0x55, 10, 0, 21,   0,    0x55, 0x55, 5,    0,
                    6,    0,    7,  0, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55},
              kTypedBoxes},
    CheckCase{"FileDeletedAndCreated",
              [](const fs::path& f) { fs::remove(f); },
              "&Create",
              true,
              {},
              Bytes{0, 0, 10, 0, 21, 0, 0, 0, 5, 0, 6, 0, 7, 0},
              kTypedBoxes},
    CheckCase{"FileDeletedAndCancelled",
              [](const fs::path& f) { fs::remove(f); },
              "Cancel",
              true,
              {},
              std::nullopt,
              kTypedBoxes},
    CheckCase{"FolderRemovedAndCancelled",
              [](const fs::path& f) { fs::remove_all(f.parent_path()); },
              "Cancel",
              true,
              {},
              std::nullopt,
              kTypedBoxes},
};

SettingsValues ValuesOf(const Bytes& bytes) {
  TempFolder folder;
  WriteBytes(folder / "copy.ini", bytes);
  return settings_file::ReadSettings(folder / "copy.ini");
}

class SaveCheck : public ::testing::Test {
 protected:
  SaveCheck() {
    fs::create_directory(game);
    WriteBytes(file, kLoaded);
    form.Start();
    view.answers.push_back(file);
    form.Load();
    view.texts[ControlId::txtSCL] = "21";
  }

  [[nodiscard]] std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const ControlId box : kBoxes) {
      texts.push_back(view.BoxText(box));
    }
    return texts;
  }

  TempFolder folder;
  fs::path game = folder / "game";
  fs::path file = game / "settings.ini";
  ScriptedView view;
  Form1 form{view, view};
};

class SaveCheckTest : public SaveCheck, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SaveCheckTest, AsksOnlyWhenAnotherProgramsChangeWouldBeLostAndDoesWhatTheAnswerSays) {
  const CheckCase& row = GetParam();
  row.otherProgram(file);
  if (row.choice != nullptr) {
    view.choices.emplace_back(row.choice);
  }
  form.Save();

  EXPECT_TRUE(view.reports.empty()) << view.reports.front().what();
  ASSERT_EQ(view.questions.size(), row.choice != nullptr ? 1U : 0U);
  if (row.choice != nullptr) {
    const editor::Question& question = view.questions[0];
    EXPECT_EQ(question.title, "Settings.ini Editor");
    const std::string quoted = "\"" + settings_file::PathText(file) + "\"";
    EXPECT_NE(question.text.find(quoted), std::string::npos) << question.text;
    if (row.gone) {
      EXPECT_NE(question.text.find("no longer exists"), std::string::npos) << question.text;
      EXPECT_EQ(question.answers, (std::vector<std::string>{"&Create", "Cancel"}));
    } else {
      EXPECT_EQ(question.answers, (std::vector<std::string>{"&Overwrite", "&Reload", "Cancel"}));
    }
    EXPECT_EQ(question.answers[question.cancel], "Cancel");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = question.text.find(" in the file, ", at)) != std::string::npos;
         ++at) {
      ++lines;
    }
    EXPECT_EQ(lines, row.named.size()) << question.text;
    for (const std::string& line : row.named) {
      EXPECT_NE(question.text.find(line + "\n"), std::string::npos) << question.text;
    }
  }
  if (row.after.has_value()) {
    EXPECT_EQ(ReadBytes(file), *row.after);
  } else {
    EXPECT_FALSE(fs::exists(file)) << "the check created the file";
  }
  EXPECT_EQ(Boxes(), row.boxesAfter);
  EXPECT_EQ(form.FilePath(), file);
  EXPECT_TRUE(form.SaveEnabled());
  // What the next Save compares the file with.
  ASSERT_TRUE(form.Base().has_value());
  const bool cancelled = row.choice != nullptr && std::string(row.choice) == "Cancel";
  EXPECT_EQ(*form.Base(), cancelled ? ValuesOf(kLoaded) : ValuesOf(ReadBytes(file)));
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveCheckTest, ::testing::ValuesIn(kCheckCases),
                         test_support::RowName());

TEST_F(SaveCheck, TheQuestionReadsPlainlyAndAfterASaveSpeaksOfTheLastSave) {
  WriteRecord(file, 5, 30);
  view.choices.emplace_back("&Overwrite");
  form.Save();
  WriteRecord(file, 3, -1);
  view.choices.emplace_back("Cancel");
  form.Save();
  ASSERT_EQ(view.questions.size(), 2U);
  const std::string path = settings_file::PathText(file);
  EXPECT_EQ(view.questions[0].text,
            "The file \"" + path +
                "\" has been changed by another program since it was loaded.\n\n"
                "Maximal number of tanks at the same time: 30 in the file, 5 when loaded.\n\n"
                "Overwrite the file with the values in the boxes?");
  EXPECT_EQ(view.questions[1].text,
            "The file \"" + path +
                "\" has been changed by another program since it was last saved.\n\n"
                "Current level: -1 in the file, 21 when last saved.\n\n"
                "Overwrite the file with the values in the boxes?");
}

TEST_F(SaveCheck, TheQuestionForAFileThatIsGoneReadsPlainly) {
  fs::remove(file);
  view.choices.emplace_back("Cancel");
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  EXPECT_EQ(view.questions[0].text, "The file \"" + settings_file::PathText(file) +
                                        "\" no longer exists.\n\nCreate it with the values in "
                                        "the boxes?");
}

TEST_F(SaveCheck, CancelKeepsTheBaseSoTheNextSaveAsksAgainAndOverwriteEndsTheQuestions) {
  WriteRecord(file, 6, 30);
  view.choices = {"Cancel", "&Overwrite"};
  form.Save();
  form.Save();
  EXPECT_EQ(view.questions.size(), 2U);
  EXPECT_EQ(ReadBytes(file), kOverwritten);
  form.Save();
  EXPECT_EQ(view.questions.size(), 2U) << "nothing has changed since the Overwrite";
  EXPECT_TRUE(view.reports.empty());
}

TEST_F(SaveCheck, ReloadShowsTheFileAsItIsWhenAnsweredNotAsItWasWhenAsked) {
  WriteRecord(file, 5, 30);
  view.whileAsking = [&] { WriteRecord(file, 5, 31); };
  view.choices.emplace_back("&Reload");
  form.Save();
  EXPECT_EQ(view.BoxText(ControlId::txtSN), "31");
  EXPECT_EQ(view.BoxText(ControlId::txtSCL), "20") << "the typed value gives way, as at a Load";
  EXPECT_EQ(ReadBytes(file), WithRecord(kLoaded, 5, 31));
  view.whileAsking = nullptr;
  form.Save();
  EXPECT_EQ(view.questions.size(), 1U) << "the reloaded values are the base";
  EXPECT_EQ(ReadBytes(file), WithRecord(kLoaded, 5, 31));
}

TEST_F(SaveCheck, AReloadAfterTheFileWasDeletedWhileAskingIsReportedAndCreatesNothing) {
  WriteRecord(file, 5, 30);
  view.whileAsking = [&] { fs::remove(file); };
  view.choices.emplace_back("&Reload");
  form.Save();
  ASSERT_EQ(view.reports.size(), 1U);
  EXPECT_EQ(view.reports[0].Number(), 53);
  EXPECT_FALSE(fs::exists(file)) << "a Reload never creates the file";
  EXPECT_EQ(view.BoxText(ControlId::txtSCL), "21");

  view.whileAsking = nullptr;
  WriteBytes(file, WithRecord(kLoaded, 5, 30));
  view.choices.emplace_back("&Overwrite");
  form.Save();
  EXPECT_EQ(view.questions.size(), 2U) << "the base is still the loaded values";
  EXPECT_EQ(ReadBytes(file), kOverwritten);
}

#ifdef _WIN32
// Whether any handle on path is open, in this process or another: an exclusive open says.
bool AnyHandleOn(const fs::path& path) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
  }
  ::CloseHandle(handle);
  return false;
}
#else
// Whether this process holds a descriptor on path.
bool AnyHandleOn(const fs::path& path) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (fs::equivalent(fs::read_symlink(entry.path(), ignored), path, ignored)) {
      return true;
    }
  }
  return false;
}
#endif

TEST_F(SaveCheck, NoHandleOnTheFileIsOpenWhileTheQuestionWaits) {
  WriteRecord(file, 5, 30);
  std::optional<bool> heldWhileAsking;
  view.whileAsking = [&] { heldWhileAsking = AnyHandleOn(file); };
  view.choices.emplace_back("&Overwrite");
  form.Save();
  ASSERT_TRUE(heldWhileAsking.has_value());
  EXPECT_FALSE(*heldWhileAsking);
  EXPECT_EQ(ReadBytes(file), kOverwritten);
}

TEST(SaveCheckOverflowTest, AnOverflowIsReportedBeforeTheFileIsEvenOpened) {
  const test_support::SettingsFolder game(kLoaded);
  int openings = 0;
  ScriptedView view;
  Form1 form(view, view, [&](const fs::path& path, settings_file::OpenMode mode) {
    ++openings;
    return settings_file::OpenRecordFile(path, mode);
  });
  form.Start();
  view.answers.push_back(game.file);
  form.Load();
  WriteRecord(game.file, 5, 30);
  view.texts[ControlId::txtSMT] = "40000";
  form.Save();
  EXPECT_EQ(openings, 1) << "only the Load's";
  EXPECT_TRUE(view.questions.empty());
  ASSERT_EQ(view.reports.size(), 1U);
  EXPECT_EQ(view.reports[0].Number(), 6);
  EXPECT_EQ(ReadBytes(game.file), WithRecord(kLoaded, 5, 30));
}

TEST_F(SaveCheck, AChangeByASecondRealProcessIsNoticedAndOverwrittenOnlyWhenAnswered) {
  ASSERT_EQ(test_support::RunOtherProgram(file, 5, 30), 0);
  EXPECT_EQ(ReadBytes(file), WithRecord(kLoaded, 5, 30));
  view.choices.emplace_back("Cancel");
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  EXPECT_NE(view.questions[0].text.find(
                "Maximal number of tanks at the same time: 30 in the file, 5 when loaded.\n"),
            std::string::npos)
      << view.questions[0].text;
  EXPECT_EQ(ReadBytes(file), WithRecord(kLoaded, 5, 30))
      << "Cancel keeps the other program's value";
  view.choices.emplace_back("&Overwrite");
  form.Save();
  EXPECT_EQ(ReadBytes(file), kOverwritten);
  EXPECT_TRUE(view.reports.empty());
}

TEST_F(SaveCheck, TheNextLoadsDialogStartsInTheLoadedFilesFolder) {
  EXPECT_EQ(view.dialogFolders, std::vector<fs::path>{fs::path()})
      << "the first starts where the toolkit starts";
  view.answers.emplace_back();
  form.Load();
  EXPECT_EQ(view.dialogFolders.back(), game);
  EXPECT_EQ(view.dialogFileNames.back(), "");
}

}  // namespace

namespace {

// Another game's text settings.ini, which the player has picked by mistake.
const Bytes kTextFile = [] {
  const std::string text = "[General]\r\nLevel=3\r\nSound=1\r\n";
  return Bytes(text.begin(), text.end());
}();

class TextFileSave : public ::testing::Test, protected test_support::SettingsFolder {
 protected:
  TextFileSave() {
    WriteBytes(file, kTextFile);
    form.Start();
    view.answers.push_back(file);
    form.Load();
    view.texts[ControlId::txtSCL] = "5";
  }

  ScriptedView view;
  Form1 form{view, view};
};

TEST_F(TextFileSave, LoadShowsTheValuesAndAsksNothing) {
  EXPECT_TRUE(view.questions.empty());
  EXPECT_TRUE(view.reports.empty());
  EXPECT_EQ(view.BoxText(ControlId::txtSTI), "28261");
  EXPECT_TRUE(form.SaveEnabled());
}

TEST_F(TextFileSave, SaveAsksNamingTheFileWithCancelTheDefault) {
  view.choices.emplace_back("Cancel");
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  const editor::Question& question = view.questions[0];
  EXPECT_EQ(question.title, "Settings.ini Editor");
  EXPECT_EQ(question.text, "The file \"" + settings_file::PathText(file) +
                               "\" holds text, and the game's settings file never does; Save "
                               "would change bytes 2 to 13 of it.\n\nWrite the values into it "
                               "all the same?");
  EXPECT_EQ(question.answers, (std::vector<std::string>{"&Write", "Cancel"}));
  EXPECT_EQ(question.answers[question.cancel], "Cancel");
  EXPECT_EQ(ReadBytes(file), kTextFile);
  EXPECT_TRUE(view.reports.empty());
  // Cancel changes nothing, so the next Save asks again.
  view.choices.emplace_back("Cancel");
  form.Save();
  EXPECT_EQ(view.questions.size(), 2U);
  EXPECT_EQ(ReadBytes(file), kTextFile);
}

TEST_F(TextFileSave, WriteWritesTheFiveRecordsAndNothingElse) {
  view.choices.emplace_back("&Write");
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  EXPECT_TRUE(view.reports.empty());
  Bytes expected = kTextFile;
  expected[4] = 5;
  expected[5] = 0;
  EXPECT_EQ(ReadBytes(file), expected);
  // No longer text: the next Save writes without a question.
  view.texts[ControlId::txtSCL] = "6";
  form.Save();
  EXPECT_EQ(view.questions.size(), 1U);
  EXPECT_EQ(ReadBytes(file)[4], 6);
}

TEST_F(TextFileSave, AGameFileThatBecameTextMeanwhileIsAskedAboutToo) {
  WriteBytes(file, kLoaded);
  view.answers.push_back(file);
  form.Load();
  WriteBytes(file, kTextFile);
  view.choices.emplace_back("Cancel");
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  EXPECT_NE(view.questions[0].text.find("\" holds text"), std::string::npos)
      << view.questions[0].text;
  EXPECT_EQ(view.questions[0].answers, (std::vector<std::string>{"&Write", "Cancel"}));
  EXPECT_EQ(ReadBytes(file), kTextFile);
}

}  // namespace
