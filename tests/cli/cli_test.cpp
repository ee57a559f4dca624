// settings-ini run as a user runs it: its exit status, what it prints and the file's bytes.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "settings_file/file_error.h"
#include "settings_file/record_rules.h"
#include "support/program_run.h"
#include "support/record_bytes.h"
#include "support/row_name.h"
#include "support/temp_folder.h"
#ifdef _WIN32
#include "support/virtual_store_files.h"
#endif
#include "usage_text.h"
#ifdef _WIN32
#include "platform/windows/wide_text.h"
#endif

namespace {

namespace fs = std::filesystem;
using cli_test::Usage;
using test_support::Bytes;
using test_support::ProgramRun;
using test_support::ReadBytes;
using test_support::RunOptions;
using test_support::TempFolder;
using test_support::WithRecord;
using test_support::WriteBytes;

// settings-ini as built beside these tests.
fs::path SettingsIniProgram() { return test_support::BesideTheTests(SIE_PROGRAM_FROM_TESTS); }

// Records 2, 3, 5, 6 and 7 hold 1, 20, 5, 10 and 2; 0xEE marks the bytes no command may touch.
const Bytes kFile{0xEE, 0xEE, 1, 0, 20, 0, 0xEE, 0xEE, 5, 0, 10, 0, 2, 0, 0xEE, 0xEE};
const std::string kShown =
    "main-timer-interval=1\ncurrent-level=20\nmax-tanks=5\ntanks-to-destroy=10\n"
    "form4-timer-interval=2\n";
// "{file}" in text stands for the file's path as the program reads and reports it.
std::string WithPath(std::string text, const std::string& path) {
  for (std::size_t at = text.find("{file}"); at != std::string::npos;
       at = text.find("{file}", at + path.size())) {
    text.replace(at, 6, path);
  }
  return text;
}

class SettingsIni {
 public:
  [[nodiscard]] static ProgramRun Run(const std::vector<std::string>& arguments,
                                      const RunOptions& options = {}) {
    ProgramRun run = test_support::RunProgram(SettingsIniProgram(), arguments, options);
    EXPECT_EQ(run.failure, "");
    return run;
  }
};

// An error the editor reports: one line, the report's number, description and detail.
void ExpectReport(const ProgramRun& run, const std::string& start) {
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(start, 0), 0U) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
}

// How the one line of a report on a file starts; the system's reason may follow.
std::string ReportOn(const std::string& report, const std::string& path) {
  return "settings-ini: Run-time error " + report + ". \"" + path + "\"";
}

// A copy of kFile in a new folder of its own inside folder.
fs::path FileInNewFolder(const TempFolder& folder, const fs::path& name, const fs::path& file) {
  fs::create_directory(folder.Path() / name);
  WriteBytes(folder.Path() / name / file, kFile);
  return folder.Path() / name / file;
}

struct Row {
  const char* name;
  std::vector<std::string> arguments;  // "{file}" is the file
  int status;
  std::string out;
  // The whole of standard error; for status 1, how its one line starts.
  std::string err;
  // The file's bytes afterwards; kFile unless told.
  std::optional<Bytes> after = std::nullopt;
  // What the file holds before; kFile unless told; none for no file at all.
  std::optional<Bytes> before = kFile;
};

// Test listings name a row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class CommandTest : public ::testing::TestWithParam<Row>, protected test_support::SettingsFolder {};

TEST_P(CommandTest, ExitsPrintsAndLeavesTheFileAsTheRowSays) {
  const Row& row = GetParam();
  if (row.before) {
    WriteBytes(file, *row.before);
  }
  const std::string path = settings_file::PathText(file);
  std::vector<std::string> arguments;
  for (const std::string& argument : row.arguments) {
    arguments.push_back(WithPath(argument, path));
  }
  const ProgramRun run = SettingsIni::Run(arguments);
  if (row.status == 1) {
    ExpectReport(run, WithPath(row.err, path));
  } else {
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
  }
  if (row.before) {
    EXPECT_EQ(ReadBytes(file), row.after.value_or(*row.before));
  } else {
    EXPECT_FALSE(fs::exists(file)) << "a command created the file";
  }
}

const std::string kOverflow = "settings-ini: Run-time error '6': Overflow. ";

// Every name, long and short, as a report of an unknown one lists them.
constexpr std::string_view kNames =
    "main-timer-interval (STI), current-level (SCL), max-tanks (SN), tanks-to-destroy (SMT), "
    "form4-timer-interval (SLI)";

// Another game's text settings.ini, with Windows' line breaks and with Linux's, and the whole
// line that set refuses it with.
const Bytes kTextFile = [] {
  const std::string text = "[General]\r\nLevel=3\r\nSound=1\r\n";
  return Bytes(text.begin(), text.end());
}();
const Bytes kLinuxTextFile = [] {
  const std::string text = "# Ränge\nlevel = 3\n";
  return Bytes(text.begin(), text.end());
}();
const std::string kHoldsTextReason =
    ": it holds text, and the game's settings file never does; set would change bytes 2 to 13 of "
    "it; --force writes it all the same\n";
const std::string kFileNotFound = ReportOn("'53': File not found", "{file}");

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        Row{"ShowPrintsTheFiveInRecordOrder", {"show", "{file}"}, 0, kShown, ""},
        Row{"ShowJson",
            {"show", "{file}", "--json"},
            0,
            "{\"main-timer-interval\": 1, \"current-level\": 20, \"max-tanks\": 5, "
            "\"tanks-to-destroy\": 10, \"form4-timer-interval\": 2}\n",
            ""},
        Row{"ShowANegativeValue",
            {"show", "{file}"},
            0,
            "main-timer-interval=1\ncurrent-level=-32768\nmax-tanks=5\ntanks-to-destroy=10\n"
            "form4-timer-interval=2\n",
            "",
            std::nullopt,
            WithRecord(kFile, 3, 0x8000)},
        Row{"GetPrintsOneValueAlone", {"get", "{file}", "tanks-to-destroy"}, 0, "10\n", ""},
        Row{"SetWritesOnlyTheRecordsNamed",
            {"set", "{file}", "STI=300", "form4-timer-interval=-2"},
            0,
            "",
            "",
            WithRecord(WithRecord(kFile, 2, 300), 7, 0xFFFE)},
        Row{"SetTheSameRecordTwiceTheLastWins",
            {"set", "{file}", "SCL=7", "current-level=8"},
            0,
            "",
            "",
            WithRecord(kFile, 3, 8)},
        Row{"SetAfterTheEndOfOptionsTheLastWins",
            {"set", "{file}", "SCL=7", "--", "current-level=8"},
            0,
            "",
            "",
            WithRecord(kFile, 3, 8)},
        Row{"SetAValueWithBlanksInIt",
            {"set", "{file}", "current-level= 1 000"},
            0,
            "",
            "",
            WithRecord(kFile, 3, 1000)},
        Row{"ShortFileReadsZerosPastItsEndAndKeepsItsLength",
            {"show", "{file}"},
            0,
            "main-timer-interval=3\ncurrent-level=0\nmax-tanks=0\ntanks-to-destroy=0\n"
            "form4-timer-interval=0\n",
            "",
            std::nullopt,
            Bytes{1, 2, 3}},
        Row{"SetPastTheEndOfAShortFileFillsTheGapWithZeros",
            {"set", "{file}", "SN=9"},
            0,
            "",
            "",
            Bytes{1, 0, 5, 0, 0, 0, 0, 0, 9, 0},
            Bytes{1, 0, 5}},
        Row{"SetAnOverflowWritesNothing",
            {"set", "{file}", "STI=7", "current-level=40000"},
            1,
            "",
            kOverflow + "current-level is given \"40000\", which is outside the range -32768 to "
                        "32767."},
        Row{"AnOverflowWithLineFeedsIsToldOnOneLine",
            {"set", "{file}", "SCL=\t40\n000"},
            1,
            "",
            kOverflow + "current-level is given \"\\t40\\n000\", which"},
        Row{"AHugeValueIsQuotedShortWithItsLength",
            {"set", "{file}", "SCL=" + std::string(20000, '9')},
            1,
            "",
            kOverflow + "current-level is given \"" + std::string(40, '9') +
                "...\" (20000 characters), which is outside the range -32768 to 32767."},
        Row{"SetATextWithLettersAfterItsNumberWritesNothing",
            {"set", "{file}", "STI=7", "current-level=12abc"},
            1,
            "",
            "settings-ini: Run-time error '13': Type mismatch. current-level is given \"12abc\", "
            "which is not a number."},
        Row{"SetAnEmptyTextWritesNothing",
            {"set", "{file}", "SCL=", "STI=7"},
            1,
            "",
            "settings-ini: Run-time error '13': Type mismatch. current-level is given \"\", which"},
        Row{"SetAnUnknownNameWritesNothing",
            {"set", "{file}", "STI=7", "lives=3"},
            2,
            "",
            Usage("unknown name 'lives'; the names are " + std::string(kNames))},
        Row{"GetAnUnknownNameListsTheNames",
            {"get", "{file}", "level"},
            2,
            "",
            Usage("unknown name 'level'; the names are " + std::string(kNames))},
        Row{"SetAFileThatHoldsTextWritesNothing",
            {"set", "{file}", "current-level=5"},
            1,
            "",
            ReportOn("'54': Not the game's settings file", "{file}") + kHoldsTextReason,
            std::nullopt,
            kTextFile},
        Row{"SetALinuxTextFileWritesNothing",
            {"set", "{file}", "SCL=5"},
            1,
            "",
            ReportOn("'54': Not the game's settings file", "{file}") + kHoldsTextReason,
            std::nullopt,
            kLinuxTextFile},
        Row{"SetForcedWritesAFileThatHoldsText",
            {"set", "--force", "{file}", "current-level=5"},
            0,
            "",
            "",
            WithRecord(kTextFile, 3, 5),
            kTextFile},
        Row{"ShowReadsAFileThatHoldsTextAsBefore",
            {"show", "{file}"},
            0,
            "main-timer-interval=28261\ncurrent-level=29285\nmax-tanks=3421\n"
            "tanks-to-destroy=19466\nform4-timer-interval=30309\n",
            "",
            std::nullopt,
            kTextFile},
        Row{"GetReadsAFileThatHoldsTextAsBefore",
            {"get", "{file}", "SCL"},
            0,
            "29285\n",
            "",
            std::nullopt,
            kTextFile},
        Row{"ForceIsForSetAlone",
            {"get", "--force", "{file}", "SCL"},
            2,
            "",
            Usage("unknown option '--force'")},
        Row{"ShowAMissingFile",
            {"show", "{file}"},
            1,
            "",
            kFileNotFound,
            std::nullopt,
            std::nullopt},
        Row{"GetAMissingFile",
            {"get", "{file}", "SCL"},
            1,
            "",
            kFileNotFound,
            std::nullopt,
            std::nullopt},
        Row{"SetAMissingFileCreatesNone",
            {"set", "{file}", "SCL=1"},
            1,
            "",
            kFileNotFound,
            std::nullopt,
            std::nullopt},
        Row{"Version", {"--version"}, 0, "settings-ini 1.0.0\n", ""}),
    test_support::RowName());

// Every name, long or short, in any case, reaches its own record.
struct NameRow {
  const char* name;
  int record;
  const char* shown;  // what the fixture holds there
};

void PrintTo(const NameRow& row, std::ostream* os) { *os << row.name; }

class NameTest : public ::testing::TestWithParam<NameRow>, protected test_support::SettingsFolder {
 protected:
  NameTest() : SettingsFolder(kFile) {}
};

TEST_P(NameTest, GetsAndSetsItsOwnRecord) {
  const auto [name, record, shown] = GetParam();
  const std::string path = settings_file::PathText(file);
  const ProgramRun got = SettingsIni::Run({"get", path, name});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, std::string(shown) + "\n");
  EXPECT_EQ(got.err, "");
  const ProgramRun set = SettingsIni::Run({"set", path, std::string(name) + "=-3"});
  EXPECT_EQ(set.status, 0);
  EXPECT_EQ(set.out + set.err, "");
  EXPECT_EQ(ReadBytes(file), WithRecord(kFile, record, 0xFFFD));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(NameRow{"main-timer-interval", 2, "1"}, NameRow{"STI", 2, "1"},
                      NameRow{"current-level", 3, "20"}, NameRow{"scl", 3, "20"},
                      NameRow{"Max-Tanks", 5, "5"}, NameRow{"Sn", 5, "5"},
                      NameRow{"TANKS-TO-DESTROY", 6, "10"}, NameRow{"sMt", 6, "10"},
                      NameRow{"form4-Timer-interval", 7, "2"}, NameRow{"SLI", 7, "2"}),
    [](const ::testing::TestParamInfo<NameRow>& row) {
      std::string name;
      for (const char c : std::string(row.param.name)) {
        name += c == '-' ? 'X' : c;
      }
      return name;
    });

// A box's text and the value it becomes, by the editor's number rules.
struct NumberRow {
  const char* name;
  const char* text;
  std::uint16_t bits;
};

void PrintTo(const NumberRow& row, std::ostream* os) { *os << row.name; }

class NumberTest : public ::testing::TestWithParam<NumberRow>,
                   protected test_support::SettingsFolder {};

TEST_P(NumberTest, SetReadsTheTextAsTheEditorReadsABox) {
  WriteBytes(file, kFile);
  const ProgramRun run = SettingsIni::Run(
      {"set", settings_file::PathText(file), std::string("SCL=") + GetParam().text});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(ReadBytes(file), WithRecord(kFile, 3, GetParam().bits));
}

INSTANTIATE_TEST_SUITE_P(Rules, NumberTest,
                         ::testing::Values(NumberRow{"BlanksAnywhere", " 1 000", 1000},
                                           NumberRow{"HalfRoundsToEvenDown", "2.5", 2}),
                         test_support::RowName());

TEST(CopyTest, ShowsOutputHandedToSetCopiesThePreset) {
  const test_support::SettingsFolder game;
  const fs::path from = game.folder / "preset.ini";
  const fs::path& to = game.file;
  WriteBytes(from, WithRecord(kFile, 6, 0x8001));
  const Bytes target(20, 0x77);
  WriteBytes(to, target);
  const ProgramRun shown = SettingsIni::Run({"show", settings_file::PathText(from)});
  ASSERT_EQ(shown.status, 0);
  // As a shell splits $(settings-ini show preset.ini).
  std::vector<std::string> arguments{"set", settings_file::PathText(to)};
  for (std::size_t start = 0, end = 0; start < shown.out.size(); start = end + 1) {
    end = shown.out.find('\n', start);
    arguments.push_back(shown.out.substr(start, end - start));
  }
  const ProgramRun set = SettingsIni::Run(arguments);
  EXPECT_EQ(set.status, 0) << set.err;
  Bytes expected = target;
  for (std::size_t i = 2; i < 14; ++i) {
    if (i != 6 && i != 7) {
      expected[i] = WithRecord(kFile, 6, 0x8001)[i];
    }
  }
  EXPECT_EQ(ReadBytes(to), expected);
  EXPECT_EQ(SettingsIni::Run({"show", settings_file::PathText(to)}).out, shown.out);
}

TEST(PathTest, APathThatIsNotAsciiWorks) {
  TempFolder folder;
  const fs::path file =
      FileInNewFolder(folder, fs::path(u8"Spiele für Panzer 戦車"), fs::path(u8"réglages.ini"));
  const std::string path = settings_file::PathText(file);
  EXPECT_EQ(SettingsIni::Run({"show", path}).out, kShown);
  const ProgramRun set = SettingsIni::Run({"set", path, "SLI=513"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(ReadBytes(file), WithRecord(kFile, 7, 513));
  // The report names the path as the user typed it.
  const fs::path missing = file.parent_path() / fs::path(u8"ausgewählt.ini");
  ExpectReport(SettingsIni::Run({"get", settings_file::PathText(missing), "SN"}),
               ReportOn("'53': File not found", settings_file::PathText(missing)));
  EXPECT_FALSE(fs::exists(missing));
}

TEST(FolderTest, AFolderRemovedIsPathNotFoundAndNothingIsMade) {
  TempFolder folder;
  const fs::path file = FileInNewFolder(folder, "game", "settings.ini");
  fs::remove_all(file.parent_path());
  ExpectReport(SettingsIni::Run({"set", settings_file::PathText(file), "SCL=1"}),
               ReportOn("'76': Path not found", settings_file::PathText(file)));
  EXPECT_FALSE(fs::exists(file.parent_path()));
}

TEST(FolderTest, AFolderInPlaceOfTheFileSaysSo) {
  const test_support::SettingsFolder game;
  const fs::path& named = game.file;
  fs::create_directory(named);
  const std::string path = settings_file::PathText(named);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"show", path}, {"get", path, "SCL"}, {"set", path, "SCL=1"}}) {
    const ProgramRun run = SettingsIni::Run(arguments);
    ExpectReport(run,
                 ReportOn("'75': Path/File access error", path) + ": it is a folder, not a file\n");
  }
  EXPECT_TRUE(fs::is_empty(named));
}

// A minus pasted from a web page, which is not the - key's.
struct MinusRow {
  const char* name;
  const char* minus;
};
void PrintTo(const MinusRow& row, std::ostream* os) { *os << row.name; }

class TypographicMinusTest : public ::testing::TestWithParam<MinusRow>,
                             protected test_support::SettingsFolder {};

TEST_P(TypographicMinusTest, IsRefusedWithAWordOnTheMinusKey) {
  WriteBytes(file, kFile);
  const std::string text = std::string(GetParam().minus) + "3";
  const ProgramRun run = SettingsIni::Run({"set", settings_file::PathText(file), "SCL= " + text});
  ExpectReport(run, "settings-ini: Run-time error '13': Type mismatch. current-level is given \" " +
                        text +
                        "\", whose minus sign is not the one of the - key: type the minus with "
                        "the - key.\n");
  EXPECT_EQ(ReadBytes(file), kFile);
}

INSTANTIATE_TEST_SUITE_P(Minuses, TypographicMinusTest,
                         ::testing::Values(MinusRow{"MinusSign", "\xE2\x88\x92"},
                                           MinusRow{"EnDash", "\xE2\x80\x93"},
                                           MinusRow{"FigureDash", "\xE2\x80\x92"},
                                           MinusRow{"SmallHyphenMinus", "\xEF\xB9\xA3"},
                                           MinusRow{"FullwidthHyphenMinus", "\xEF\xBC\x8D"}),
                         test_support::RowName());

TEST(LargeFileTest, A1GiBSparseFileIsReadAndSetInPlace) {
  const test_support::SettingsFolder game(kFile);
  constexpr std::uintmax_t kSize = std::uintmax_t{1} << 30U;
  fs::resize_file(game.file, kSize);
  const std::string path = settings_file::PathText(game.file);
  EXPECT_EQ(SettingsIni::Run({"show", path}).out, kShown);
  EXPECT_EQ(fs::file_size(game.file), kSize);
  const ProgramRun set = SettingsIni::Run({"set", path, "SMT=-1"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(fs::file_size(game.file), kSize);
  std::ifstream in(game.file, std::ios::binary);
  Bytes start(kFile.size());
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  EXPECT_EQ(start, WithRecord(kFile, 6, 0xFFFF));
}

class ReadOnlyTest : public ::testing::Test, protected test_support::SettingsFolder {
 protected:
  ReadOnlyTest() : SettingsFolder(kFile) {}
  void SetUp() override { test_support::MakeFileReadOnly(file); }
};

TEST_F(ReadOnlyTest, ShowsButRefusesASetAndKeepsTheBytes) {
  const std::string path = settings_file::PathText(file);
  RunOptions unprivileged;
  unprivileged.asNobody = true;
  const ProgramRun shown = SettingsIni::Run({"show", path}, unprivileged);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, kShown);
  const ProgramRun set = SettingsIni::Run({"set", path, "SCL=1"}, unprivileged);
  EXPECT_EQ(set.status, 1);
#ifdef _WIN32
  EXPECT_EQ(set.err, ReportOn("'70': Permission denied", path) +
                         ": it is read-only for this user; to make it writable, clear "
                         "\"Read-only\" in the file's Properties\n");
#else
  EXPECT_EQ(set.err, ReportOn("'70': Permission denied", path) +
                         ": it is read-only for this user; its owner can make it writable with "
                         "chmod u+w\n");
#endif
  EXPECT_EQ(ReadBytes(file), kFile);
}

#ifdef _WIN32
// A game below a folder Windows virtualizes, with the copy Windows keeps for it (or none), and a
// look-alike copy for a folder it does not virtualize.
struct GameRow {
  const char* name;
  const wchar_t* under;
  bool copyLaid;
  // Whether settings-ini is to read and write the copy.
  bool copyUsed;
};
void PrintTo(const GameRow& row, std::ostream* os) { *os << row.name; }

class VirtualStoreTest : public ::testing::TestWithParam<GameRow> {
 protected:
  test_support::GameFolder game{GetParam().under, test_support::kGameOriginal};
};

TEST_P(VirtualStoreTest, GetAndSetUseTheCopyTheGameReadsAndOnlyThat) {
  if (GetParam().copyLaid) {
    game.LayCopy(test_support::kGameCopy);
  }
  const std::string path = settings_file::PathText(game.original);
  const ProgramRun got = SettingsIni::Run({"get", path, "SCL"});
  EXPECT_EQ(got.out, GetParam().copyUsed ? "2\n" : "1\n") << got.err;
  const ProgramRun set = SettingsIni::Run({"set", path, "SCL=9"});
  EXPECT_EQ(set.status, 0) << set.err;
  const fs::path written = GetParam().copyUsed ? game.copy : game.original;
  EXPECT_EQ(ReadBytes(written)[4], 9);
  if (GetParam().copyUsed) {
    EXPECT_EQ(ReadBytes(game.original), test_support::kGameOriginal);
  } else if (GetParam().copyLaid) {
    EXPECT_EQ(ReadBytes(game.copy), test_support::kGameCopy);
  } else {
    EXPECT_FALSE(fs::exists(game.copy));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Games, VirtualStoreTest,
    ::testing::Values(GameRow{"ProgramFilesX86", L"C:\\Program Files (x86)", true, true},
                      GameRow{"ProgramFiles", L"C:\\Program Files", true, true},
                      GameRow{"ProgramFilesNoCopy", L"C:\\Program Files (x86)", false, false},
                      GameRow{"GamesFolderLookAlike", L"C:\\Games", true, false}),
    test_support::RowName());

TEST(VirtualStoreTest, AFailureOnTheCopySaysOnceWhoseCopyItIs) {
  const test_support::GameFolder game(L"C:\\Program Files (x86)", test_support::kGameOriginal);
  game.LayCopy(test_support::kGameCopy);
  test_support::MakeReadOnly(game.copy);
  const std::string path = settings_file::PathText(game.original);
  const ProgramRun run = SettingsIni::Run({"set", path, "SCL=9"});
  ExpectReport(run, "settings-ini: Run-time error '70': Permission denied. \"" +
                        settings_file::PathText(game.copy) + "\" (Windows' copy of \"" + path +
                        "\")");
  EXPECT_EQ(run.err.find("Windows' copy", run.err.find("Windows' copy") + 1), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(game.copy), test_support::kGameCopy);
  EXPECT_EQ(ReadBytes(game.original), test_support::kGameOriginal);
}

TEST(VirtualStoreTest, AShortNameOfTheGamesFolderReachesTheCopy) {
  const test_support::GameFolder game(L"C:\\Program Files (x86)", test_support::kGameOriginal);
  game.LayCopy(test_support::kGameCopy);
  const std::string path = settings_file::PathText(test_support::ShortNames(game.original));
  EXPECT_EQ(SettingsIni::Run({"get", path, "SCL"}).out, "2\n");
  EXPECT_EQ(SettingsIni::Run({"set", path, "SCL=9"}).status, 0);
  EXPECT_EQ(ReadBytes(game.copy)[4], 9);
  EXPECT_EQ(ReadBytes(game.original), test_support::kGameOriginal);
}

TEST(VirtualStoreTest, ASetRefusedInProgramFilesWithNoCopySaysWhyAndWhatToDo) {
  const test_support::GameFolder game(L"C:\\Program Files (x86)", test_support::kGameOriginal);
  test_support::MakeReadOnly(game.original);
  const std::string path = settings_file::PathText(game.original);
  const ProgramRun run = SettingsIni::Run({"set", path, "SCL=9"});
  ExpectReport(run, ReportOn("'70': Permission denied", path));
  EXPECT_NE(run.err.find("Windows lets only administrators change files in this folder"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(game.original), test_support::kGameOriginal);
  EXPECT_FALSE(fs::exists(game.copy));
}
#endif

#ifdef _WIN32
TEST(WindowsHelpTest, SlashQuestionMarkPrintsTheHelpAsHelpDoes) {
  const ProgramRun help = SettingsIni::Run({"/?"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out, SettingsIni::Run({"--help"}).out);
  EXPECT_EQ(help.out.rfind(cli_test::kUsage, 0), 0U) << help.out;
  EXPECT_NE(help.out.find("for /f"), std::string::npos) << help.out;
}

// The console's own names, in a process with a console and in one without.
struct ConsoleRow {
  const char* name;
  const char* path;
  bool ownConsole;
};
void PrintTo(const ConsoleRow& row, std::ostream* os) { *os << row.name; }

class ConsoleTest : public ::testing::TestWithParam<ConsoleRow> {};

TEST_P(ConsoleTest, IsNotARegularFile) {
  const std::string path = GetParam().path;
  RunOptions options;
  options.ownConsole = GetParam().ownConsole;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"set", path, "STI=5"}, {"show", path}, {"get", path, "SCL"}}) {
    ExpectReport(SettingsIni::Run(arguments, options),
                 ReportOn("'57': Device I/O error", path) + ": Not a regular file");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ConsoleTest,
                         ::testing::Values(ConsoleRow{"Con", "CON", false},
                                           ConsoleRow{"ConIn", "CONIN$", false},
                                           ConsoleRow{"ConOut", "CONOUT$", false},
                                           ConsoleRow{"ConWithAConsole", "CON", true},
                                           ConsoleRow{"ConInWithAConsole", "CONIN$", true},
                                           ConsoleRow{"ConOutWithAConsole", "conout$", true}),
                         test_support::RowName());
#endif

TEST(TakingTurnsTest, CopiesRunAtOnceNeverLeaveValuesFromDifferentRuns) {
#ifdef _WIN32
  constexpr int kCopies = 10;
  constexpr int kRounds = 3;
#else
  constexpr int kCopies = 50;
  constexpr int kRounds = 10;
#endif
  const test_support::SettingsFolder game;
  const std::string path = settings_file::PathText(game.file);
  for (int round = 0; round < kRounds; ++round) {
    WriteBytes(game.file, kFile);
    std::vector<std::vector<std::string>> runs;
    for (int copy = 1; copy <= kCopies; ++copy) {
      const std::string value = std::to_string(copy);
      runs.push_back({"set", path, "STI=" + value, "SCL=" + value, "SN=" + value, "SMT=" + value,
                      "SLI=" + value});
    }
    const std::vector<int> statuses = test_support::RunAtOnce(SettingsIniProgram(), runs);
    EXPECT_EQ(statuses, std::vector<int>(kCopies, 0)) << "round " << round;
    const Bytes after = ReadBytes(game.file);
    ASSERT_EQ(after.size(), kFile.size());
    EXPECT_EQ(after, test_support::WithEveryBox(kFile, after[2]))
        << "round " << round << " mixed two runs";
  }
}

#ifndef _WIN32
// What a report shows of control characters, invisible characters and bytes that are not UTF-8,
// in a path.
TEST(CleanReportTest, APathWithControlAndInvisibleCharactersAndBytesNotUtf8IsShownEscaped) {
  TempFolder folder;
  const std::string path = settings_file::PathText(folder.Path()) +
                           "/a\x1b[2J\nb\t\xff\u2028c\u2029\u202e\u2066\u200f\u200b.ini";
  ExpectReport(
      SettingsIni::Run({"show", path}),
      ReportOn("'53': File not found",
               settings_file::PathText(folder.Path()) +
                   "/a\\x1b[2J\\nb\\t\\xFF\\u2028c\\u2029\\u202e\\u2066\\u200f\\u200b.ini"));
}

// settings-ini set, show and get on a device, named or through a link where the file was; every
// kind of device and mode is in the settings file's own tests.
class DeviceTest : public ::testing::TestWithParam<const char*>,
                   protected test_support::SettingsFolder {};

TEST_P(DeviceTest, IsRefusedBeforeAByteIsReadOrWritten) {
  const fs::path& link = file;
  fs::create_symlink(GetParam(), link);
  for (const std::string& path : {std::string(GetParam()), settings_file::PathText(link)}) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"set", path, "STI=5", "SLI=5"},
          {"show", path},
          {"get", path, "SCL"}}) {
      ExpectReport(SettingsIni::Run(arguments),
                   ReportOn("'57': Device I/O error", path) + ": Not a regular file");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceTest, ::testing::Values("/dev/null", "/dev/zero"),
                         [](const auto& row) { return std::string(row.param).substr(5); });

// A file-size limit that the set would pass by growing the file: with the signal it sends
// ignored or not, and with standard error open or closed.
struct LimitRow {
  const char* name;
  bool signalIgnored;
  bool standardErrorClosed;
};

void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.name; }

class FileSizeLimitTest : public ::testing::TestWithParam<LimitRow>,
                          protected test_support::SettingsFolder {};

TEST_P(FileSizeLimitTest, RefusesTheSetWhichLeavesTheFileAsItWas) {
  const LimitRow& row = GetParam();
  const Bytes eight{1, 2, 3, 4, 5, 6, 7, 8};
  WriteBytes(file, eight);
  RunOptions limited;
  limited.fileSizeLimit = 10;
  limited.fileSizeSignalIgnored = row.signalIgnored;
  limited.standardErrorClosed = row.standardErrorClosed;
  const std::string path = settings_file::PathText(file);
  const ProgramRun run = SettingsIni::Run({"set", path, "STI=5", "SLI=5"}, limited);
  if (row.standardErrorClosed) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out + run.err, "");
  } else {
    ExpectReport(run, ReportOn("'57': Device I/O error", path) + ": File too large");
  }
  EXPECT_EQ(ReadBytes(file), eight);
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitTest,
                         ::testing::Values(LimitRow{"SignalIgnored", true, false},
                                           LimitRow{"SignalByDefault", false, false},
                                           LimitRow{"StandardErrorClosed", false, true},
                                           LimitRow{"StandardErrorClosedSignalIgnored", true,
                                                    true}),
                         test_support::RowName());
#endif

// Where standard output goes, when it takes nothing.
enum class Output { Closed, PipeNobodyReads, FullDevice };

// The system's reason for a write refused there.
std::string RefusalOf(Output output) {
#ifdef _WIN32
  return platform::SystemErrorText(output == Output::Closed ? ERROR_INVALID_HANDLE : ERROR_NO_DATA);
#else
  switch (output) {
    case Output::Closed:
      return "Bad file descriptor";
    case Output::PipeNobodyReads:
      return "Broken pipe";
    case Output::FullDevice:
      return "No space left on device";
  }
  return "";
#endif
}

RunOptions OptionsFor(Output output) {
  RunOptions options;
  options.standardOutputClosed = output == Output::Closed;
  options.standardOutputUnread = output == Output::PipeNobodyReads;
  if (output == Output::FullDevice) {
    options.outputFile = "/dev/full";
  }
  return options;
}

struct UnwrittenRow {
  const char* name;
  std::vector<std::string> arguments;  // "{file}" is the file
  Output output;
};

void PrintTo(const UnwrittenRow& row, std::ostream* os) { *os << row.name; }

class UnwrittenResultsTest : public ::testing::TestWithParam<UnwrittenRow>,
                             protected test_support::SettingsFolder {};

TEST_P(UnwrittenResultsTest, AreAFailureWithTheSystemsReasonAndTouchNoFile) {
  const UnwrittenRow& row = GetParam();
  WriteBytes(file, kFile);
  std::vector<std::string> arguments;
  for (const std::string& argument : row.arguments) {
    arguments.push_back(WithPath(argument, settings_file::PathText(file)));
  }
  const ProgramRun run = SettingsIni::Run(arguments, OptionsFor(row.output));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "settings-ini: the results could not be written out: " + RefusalOf(row.output) + "\n");
  EXPECT_EQ(ReadBytes(file), kFile);
}

std::vector<UnwrittenRow> UnwrittenRows() {
  std::vector<UnwrittenRow> rows{
      {"ShowToAClosedOutput", {"show", "{file}"}, Output::Closed},
      {"GetToAClosedOutput", {"get", "{file}", "SCL"}, Output::Closed},
      {"HelpToAClosedOutput", {"--help"}, Output::Closed},
      {"ShowToAPipeNobodyReads", {"show", "{file}", "--json"}, Output::PipeNobodyReads},
      {"GetToAPipeNobodyReads", {"get", "{file}", "SN"}, Output::PipeNobodyReads}};
#ifndef _WIN32
  rows.push_back({"ShowToAFullDevice", {"show", "{file}"}, Output::FullDevice});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwrittenResultsTest, ::testing::ValuesIn(UnwrittenRows()),
                         test_support::RowName());

TEST(ClosedOutputTest, ASetHasNoResultsToLoseAndWritesOnlyTheFile) {
  const test_support::SettingsFolder game(kFile);
  const ProgramRun run = SettingsIni::Run({"set", settings_file::PathText(game.file), "SN=7"},
                                          OptionsFor(Output::Closed));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(game.file), WithRecord(kFile, 5, 7));
}

}  // namespace
