// The copy Windows keeps for a legacy program of a file in a folder it virtualizes: the game
// reads it, so the editor reads and writes it, and never the original beside it.
#include "settings_file/virtual_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "editor/form1.h"
#include "errors/run_time_error.h"
#include "settings_file/file_error.h"
#include "settings_file/settings_file.h"
#include "support/record_bytes.h"
#include "support/row_name.h"
#include "support/scripted_view.h"
#include "support/settings_files.h"
#include "support/virtual_store_files.h"

namespace {

namespace fs = std::filesystem;
using errors::ErrorCode;
using errors::RunTimeError;
using settings_file::SettingsValues;
using test_support::Bytes;
using test_support::GameFolder;
using test_support::kGameCopy;
using test_support::kGameOriginal;
using test_support::ReadBytes;

struct NameRow {
  const char* name;
  const wchar_t* path;
  // The copy's name; nullptr for none.
  const wchar_t* copy;
};

void PrintTo(const NameRow& row, std::ostream* os) { *os << row.name; }

// Names as Windows compares them, case aside.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// A copy's name quoted as reports name it, with the file the player named.
std::string NamedCopy(const fs::path& copy, const fs::path& original) {
  return "\"" + settings_file::PathText(copy) + "\" (Windows' copy of \"" +
         settings_file::PathText(original) + "\")";
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

const settings_file::VirtualizedFolders kFolders{
    {L"C:\\Program Files", L"C:\\Program Files (x86)", L"C:\\windows"},
    L"C:\\users\\player\\AppData\\Local"};

class CopyNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(CopyNameTest, IsThePathBelowVirtualStoreForAFileInAVirtualizedFolderOnly) {
  const std::optional<fs::path> copy =
      settings_file::VirtualStoreCopyName(GetParam().path, kFolders);
  if (GetParam().copy == nullptr) {
    EXPECT_FALSE(copy.has_value()) << copy->string();
  } else {
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(SameName(copy->native(), GetParam().copy)) << copy->string();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CopyNameTest,
    ::testing::Values(
        NameRow{"ProgramFilesX86", L"C:\\Program Files (x86)\\Tank Game\\settings.ini",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Tank "
                L"Game\\settings.ini"},
        NameRow{"ProgramFiles", L"C:\\Program Files\\Tank Game\\settings.ini",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\Program Files\\Tank "
                L"Game\\settings.ini"},
        NameRow{"WindowsFolder", L"C:\\Windows\\tank.ini",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\Windows\\tank.ini"},
        NameRow{"BelowSystem32", L"C:\\Windows\\System32\\Tank\\settings.ini",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\Windows\\System32\\Tank\\"
                L"settings.ini"},
        NameRow{"OtherCase", L"c:\\PROGRAM FILES (X86)\\tank game\\settings.ini",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\PROGRAM FILES (X86)\\tank "
                L"game\\settings.ini"},
        NameRow{"ForwardSlashes", L"C:/Program Files/Tank Game/settings.ini",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\Program Files\\Tank "
                L"Game\\settings.ini"},
        NameRow{"DotDotIntoTheFolder", L"C:\\Games\\..\\Program Files\\Tank\\settings.ini",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\Program Files\\Tank\\"
                L"settings.ini"},
        NameRow{"DotDotOutOfTheFolder", L"C:\\Program Files\\..\\Games\\settings.ini", nullptr},
        NameRow{"GamesFolder", L"C:\\Games\\Tank Game\\settings.ini", nullptr},
        NameRow{"ALookAlikeFolderName", L"C:\\Program Files Games\\settings.ini", nullptr},
        NameRow{"ProgramFilesItself", L"C:\\Program Files (x86)", nullptr},
        NameRow{"AnotherDrive", L"D:\\Program Files\\Tank Game\\settings.ini", nullptr},
        NameRow{"ANetworkShare", L"\\\\server\\share\\Program Files\\settings.ini", nullptr},
        NameRow{"TheCopyItself",
                L"C:\\users\\player\\AppData\\Local\\VirtualStore\\Program Files\\Tank "
                L"Game\\settings.ini",
                nullptr}),
    test_support::RowName());

TEST(CopyNameTest, NoLocalAppDataFolderMeansNoCopy) {
  const settings_file::VirtualizedFolders withoutStore{kFolders.folders, {}};
  EXPECT_FALSE(
      settings_file::VirtualStoreCopyName(L"C:\\Program Files\\Tank\\settings.ini", withoutStore)
          .has_value());
}

// The five values of kGameCopy and kGameOriginal, and the bytes after writing 9 into each.
const SettingsValues kCopyValues{2, 2, 2, 2, 2};
const SettingsValues kOriginalValues{1, 1, 1, 1, 1};
const SettingsValues kNines{9, 9, 9, 9, 9};
Bytes AllNine(Bytes bytes) { return test_support::WithEveryBox(std::move(bytes), 9); }

// The folders Windows virtualizes, as a game's installer puts it there.
struct FolderRow {
  const char* name;
  const wchar_t* folder;
};

void PrintTo(const FolderRow& row, std::ostream* os) { *os << row.name; }

class VirtualizedFolderTest : public ::testing::TestWithParam<FolderRow> {
 protected:
  GameFolder game{GetParam().folder, kGameOriginal};
};

TEST_P(VirtualizedFolderTest, TheCopyIsReadAndWrittenAndTheOriginalNeverTouched) {
  game.LayCopy(kGameCopy);
  EXPECT_EQ(settings_file::ReadSettings(game.original), kCopyValues);
  EXPECT_EQ(settings_file::ReadSettings(game.original, settings_file::OpenMode::ReadExisting),
            kCopyValues);
  settings_file::WriteSettings(game.original, kNines);
  EXPECT_EQ(ReadBytes(game.copy), AllNine(kGameCopy));
  const std::array records{settings_file::RecordValue{3, 5}};
  test_support::SetRecords(game.original, records);
  EXPECT_EQ(ReadBytes(game.copy)[4], 5);
  EXPECT_EQ(ReadBytes(game.original), kGameOriginal);
}

TEST_P(VirtualizedFolderTest, WithNoCopyTheOriginalIsReadAndWrittenAndNoCopyIsMade) {
  EXPECT_EQ(settings_file::ReadSettings(game.original), kOriginalValues);
  settings_file::WriteSettings(game.original, kNines);
  EXPECT_EQ(ReadBytes(game.original), AllNine(kGameOriginal));
  EXPECT_FALSE(fs::exists(game.copy));
}

TEST_P(VirtualizedFolderTest, AWriteRefusedWithNoCopySaysWhyAndWhatToDo) {
  test_support::MakeReadOnly(game.original);
  for (const auto& write :
       {+[](const fs::path& path) { settings_file::WriteSettings(path, kNines); },
        +[](const fs::path& path) {
          const std::array records{settings_file::RecordValue{3, 5}};
          test_support::SetRecords(path, records);
        }}) {
    try {
      write(game.original);
      ADD_FAILURE() << "the write was not refused";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.Code(), ErrorCode::PermissionDenied);
      EXPECT_NE(error.Detail().find(settings_file::PathText(game.original)), std::string::npos)
          << error.Detail();
      EXPECT_NE(error.Detail().find("Windows lets only administrators change files in this folder"),
                std::string::npos)
          << error.Detail();
      EXPECT_NE(error.Detail().find("run this program as administrator"), std::string::npos)
          << error.Detail();
    }
  }
  EXPECT_EQ(ReadBytes(game.original), kGameOriginal);
  EXPECT_FALSE(fs::exists(game.copy));
}

TEST_P(VirtualizedFolderTest, AFailureOnTheCopyNamesTheCopy) {
  game.LayCopy(kGameCopy);
  test_support::MakeReadOnly(game.copy);
  try {
    settings_file::WriteSettings(game.original, kNines);
    ADD_FAILURE() << "the write was not refused";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::PermissionDenied);
    EXPECT_EQ(Occurrences(error.Detail(), NamedCopy(game.copy, game.original)), 1U)
        << error.Detail();
    EXPECT_EQ(Occurrences(error.Detail(), settings_file::PathText(game.copy)), 1U)
        << error.Detail();
    // The copy is the player's own: no administrator could help.
    EXPECT_EQ(error.Detail().find("administrator"), std::string::npos) << error.Detail();
  }
  EXPECT_EQ(ReadBytes(game.copy), kGameCopy);
  EXPECT_EQ(ReadBytes(game.original), kGameOriginal);
}

TEST_P(VirtualizedFolderTest, TheWindowLoadsAndSavesTheCopyAndItsDialogStartsInTheGamesFolder) {
  game.LayCopy(kGameCopy);
  test_support::ScriptedView view;
  editor::Form1 form(view, view);
  view.answers = {game.original, game.original};
  form.Load();
  EXPECT_EQ(view.texts[editor::ControlId::txtSCL], "2");
  EXPECT_EQ(form.FilePath(), game.original) << "the file as the player chose it";
  view.texts[editor::ControlId::txtSCL] = "9";
  form.Save();
  EXPECT_TRUE(view.reports.empty());
  EXPECT_TRUE(view.questions.empty());
  EXPECT_EQ(ReadBytes(game.copy)[4], 9);
  EXPECT_EQ(ReadBytes(game.original), kGameOriginal);
  form.Load();
  EXPECT_EQ(view.dialogFolders.back(), game.folder);
}

TEST_P(VirtualizedFolderTest, SavesCheckComparesWithTheCopyAndItsQuestionNamesIt) {
  game.LayCopy(kGameCopy);
  test_support::ScriptedView view;
  editor::Form1 form(view, view);
  view.answers = {game.original};
  form.Load();
  // The game saves a new level into its copy meanwhile; the original never changes.
  Bytes changed = kGameCopy;
  changed[4] = 7;
  test_support::WriteBytes(game.copy, changed);
  view.texts[editor::ControlId::txtSN] = "9";
  view.choices = {"Cancel"};
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  EXPECT_EQ(Occurrences(view.questions.front().text, NamedCopy(game.copy, game.original)), 1U)
      << view.questions.front().text;
  EXPECT_NE(view.questions.front().text.find("Current level: 7 in the file, 2 when loaded"),
            std::string::npos)
      << view.questions.front().text;
  EXPECT_EQ(ReadBytes(game.copy), changed);
  EXPECT_EQ(ReadBytes(game.original), kGameOriginal);
}

TEST_P(VirtualizedFolderTest, SavesTextQuestionNamesTheCopy) {
  const Bytes text = {'[', 'G', 'a', 'm', 'e', ']', '\r', '\n', 'L',
                      'e', 'v', 'e', 'l', '=', '3', '\r', '\n'};
  game.LayCopy(text);
  test_support::ScriptedView view;
  editor::Form1 form(view, view);
  view.answers = {game.original};
  form.Load();
  view.choices = {"Cancel"};
  form.Save();
  ASSERT_EQ(view.questions.size(), 1U);
  EXPECT_EQ(Occurrences(view.questions.front().text, NamedCopy(game.copy, game.original)), 1U)
      << view.questions.front().text;
  EXPECT_EQ(ReadBytes(game.copy), text);
  EXPECT_EQ(ReadBytes(game.original), kGameOriginal);
}

INSTANTIATE_TEST_SUITE_P(Folders, VirtualizedFolderTest,
                         ::testing::Values(FolderRow{"ProgramFilesX86", L"C:\\Program Files (x86)"},
                                           FolderRow{"ProgramFiles", L"C:\\Program Files"}),
                         test_support::RowName());

TEST(NotVirtualizedFolderTest, ALookAlikeCopyForAGamesFolderIsNeverUsed) {
  const GameFolder game(L"C:\\Games", kGameOriginal);
  game.LayCopy(kGameCopy);
  EXPECT_EQ(settings_file::ReadSettings(game.original), kOriginalValues);
  EXPECT_EQ(settings_file::ReadSettings(game.original, settings_file::OpenMode::ReadExisting),
            kOriginalValues);
  settings_file::WriteSettings(game.original, kNines);
  EXPECT_EQ(ReadBytes(game.original), AllNine(kGameOriginal));
  EXPECT_EQ(ReadBytes(game.copy), kGameCopy);
}

TEST(NotVirtualizedFolderTest, AFileNamedInAnotherFolderNeverSaysItIsACopy) {
  const GameFolder game(L"C:\\Games", kGameOriginal);
  test_support::MakeReadOnly(game.original);
  try {
    settings_file::WriteSettings(game.original, kNines);
    ADD_FAILURE() << "the write was not refused";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Detail().find("Windows' copy"), std::string::npos) << error.Detail();
  }
}

// One way a player, a shortcut, a launcher or a script may name the game's file.
struct SpellingRow {
  const char* name;
  // The folder the game's folder is made in.
  const wchar_t* under;
  std::function<fs::path(const fs::path& original)> spell;
  // Whether the name reaches the folder Windows virtualizes, and so its copy.
  bool copyUsed;
};

void PrintTo(const SpellingRow& row, std::ostream* os) { *os << row.name; }

std::wstring Replaced(std::wstring text, const std::wstring& part, const std::wstring& by) {
  text.replace(text.find(part), part.size(), by);
  return text;
}

const std::vector<SpellingRow>& Spellings() {
  static const std::vector<SpellingRow> rows{
      {"LongNames", L"C:\\Program Files (x86)", [](const fs::path& p) { return p; }, true},
      {"ProgramFiles", L"C:\\Program Files", [](const fs::path& p) { return p; }, true},
      {"ShortNames", L"C:\\Program Files (x86)", test_support::ShortNames, true},
      {"ShortNamesInProgramFiles", L"C:\\Program Files", test_support::ShortNames, true},
      {"LongPathPrefix", L"C:\\Program Files (x86)",
       [](const fs::path& p) { return fs::path(L"\\\\?\\" + p.native()); }, true},
      {"DevicePrefix", L"C:\\Program Files (x86)",
       [](const fs::path& p) { return fs::path(L"\\\\.\\" + p.native()); }, true},
      {"TrailingDotOnTheFolder", L"C:\\Program Files (x86)",
       [](const fs::path& p) { return fs::path(Replaced(p.native(), L"(x86)\\", L"(x86).\\")); },
       true},
      {"TrailingDotsAndSpacesOnTheFileName", L"C:\\Program Files (x86)",
       [](const fs::path& p) { return fs::path(p.native() + L". ."); }, true},
      {"DotAndDotDot", L"C:\\Program Files (x86)",
       [](const fs::path& p) {
         return fs::path(Replaced(p.native(), L"(x86)\\", L"(x86)\\.\\Elsewhere\\..\\"));
       },
       true},
      {"DotDotFromAnotherFolder", L"C:\\Program Files (x86)",
       [](const fs::path& p) {
         return fs::path(Replaced(p.native(), L"C:\\", L"C:\\Games\\..\\"));
       },
       true},
      {"OtherCase", L"C:\\Program Files (x86)",
       [](const fs::path& p) {
         std::wstring upper = p.native();
         std::transform(upper.begin(), upper.end(), upper.begin(),
                        [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
         return fs::path(upper);
       },
       true},
      {"ForwardSlashes", L"C:\\Program Files (x86)",
       [](const fs::path& p) {
         std::wstring slashed = p.native();
         std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
         return fs::path(slashed);
       },
       true},
      {"AnotherDrive", L"C:\\Program Files (x86)", test_support::ThroughAnotherDrive, true},
      {"ShortNamesThroughAnotherDrive", L"C:\\Program Files (x86)",
       [](const fs::path& p) {
         return test_support::ThroughAnotherDrive(test_support::ShortNames(p));
       },
       true},
      {"LookAlikeFolderNameElsewhere", L"C:\\Games\\Program Files (x86)",
       [](const fs::path& p) { return p; }, false},
      {"LookAlikeFolderNameElsewhereInShortNames", L"C:\\Games\\Program Files (x86)",
       test_support::ShortNames, false},
      {"LookAlikeThroughAnotherDrive", L"C:\\Games\\Program Files (x86)",
       test_support::ThroughAnotherDrive, false},
      {"LookAlikeNameBeside", L"C:\\Program Files (x86) Games", [](const fs::path& p) { return p; },
       false},
  };
  return rows;
}

class SpellingTest : public ::testing::TestWithParam<SpellingRow> {
 protected:
  GameFolder game{GetParam().under, kGameOriginal};
};

TEST_P(SpellingTest, ReachesTheCopyWindowsKeepsForTheFolderWhateverTheName) {
  game.LayCopy(kGameCopy);
  const fs::path spelled = GetParam().spell(game.original);
  const bool copyUsed = GetParam().copyUsed;
  EXPECT_EQ(settings_file::ReadSettings(spelled), copyUsed ? kCopyValues : kOriginalValues)
      << spelled.string();
  EXPECT_EQ(settings_file::ReadSettings(spelled, settings_file::OpenMode::ReadExisting),
            copyUsed ? kCopyValues : kOriginalValues);
  settings_file::WriteSettings(spelled, kNines);
  EXPECT_EQ(ReadBytes(game.copy), copyUsed ? AllNine(kGameCopy) : kGameCopy);
  EXPECT_EQ(ReadBytes(game.original), copyUsed ? kGameOriginal : AllNine(kGameOriginal));
  EXPECT_EQ(SameName(settings_file::FileTheGameReads(spelled).path, game.copy), copyUsed)
      << settings_file::FileTheGameReads(spelled).path.string();
}

TEST_P(SpellingTest, WithNoCopyAWriteRefusedSaysOnlyAdministratorsMayChangeTheFolder) {
  test_support::MakeReadOnly(game.original);
  const fs::path spelled = GetParam().spell(game.original);
  try {
    settings_file::WriteSettings(spelled, kNines);
    ADD_FAILURE() << "the write was not refused";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::PermissionDenied);
    EXPECT_EQ(error.Detail().find("Windows lets only administrators change files in this folder") !=
                  std::string::npos,
              GetParam().copyUsed)
        << error.Detail();
    EXPECT_EQ(error.Detail().find("Windows' copy"), std::string::npos) << error.Detail();
  }
  EXPECT_EQ(ReadBytes(game.original), kGameOriginal);
  EXPECT_FALSE(fs::exists(game.copy));
}

INSTANTIATE_TEST_SUITE_P(Names, SpellingTest, ::testing::ValuesIn(Spellings()),
                         test_support::RowName());

}  // namespace
