// settings-ini's command lines read in this process: the command each one asks for, or why it is
// refused, and what a refused one reports without touching the file.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/commands.h"
#include "settings_file/file_error.h"
#include "settings_file/record_rules.h"
#include "settings_file/records.h"
#include "support/lock_holders.h"
#include "support/row_name.h"
#include "support/temp_folder.h"
#include "usage_text.h"

namespace {

using cli::Assignment;
using cli::Command;
using cli::CommandKind;
using cli::UsageError;
using cli_test::kUsage;
using cli_test::Usage;
using test_support::Bytes;

using Parsed = std::variant<Command, UsageError>;

const Bytes kFile{0xEE, 0xEE, 1, 0, 20, 0, 0xEE, 0xEE, 5, 0, 10, 0, 2, 0, 0xEE, 0xEE};

// "{file}" in an argument or in the expected command's file stands for a file holding kFile.
std::string WithPath(const std::string& text, const std::string& path) {
  return text == "{file}" ? path : text;
}

Command Only(CommandKind kind) {
  Command command;
  command.kind = kind;
  return command;
}

Command Show(bool json = false) {
  Command command = Only(CommandKind::Show);
  command.file = "{file}";
  command.json = json;
  return command;
}

// An unknown name's report: the name as quoted, then every name, long and short.
UsageError UnknownName(const std::string& quoted) {
  return {"unknown name " + quoted +
          "; the names are main-timer-interval (STI), current-level (SCL), max-tanks (SN), "
          "tanks-to-destroy (SMT), form4-timer-interval (SLI)"};
}

// The value whose long name is name.
const settings_file::RecordDescription* Value(const std::string& name) {
  const settings_file::RecordDescription* value = settings_file::RecordNamed(name);
  EXPECT_NE(value, nullptr) << name;
  return value;
}

Command Get(const std::string& name) {
  Command command = Only(CommandKind::Get);
  command.file = "{file}";
  command.value = Value(name);
  return command;
}

// NAME=TEXT pairs, each name long.
Command Set(const std::vector<std::pair<std::string, std::string>>& assignments) {
  Command command = Only(CommandKind::Set);
  command.file = "{file}";
  for (const auto& [name, text] : assignments) {
    command.assignments.push_back({Value(name), text});
  }
  return command;
}

std::string_view NameOf(const settings_file::RecordDescription* value) {
  return value == nullptr ? "" : value->longName;
}

std::string Describe(const Parsed& parsed) {
  std::ostringstream text;
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    text << "usage error: " << error->reason;
    return text.str();
  }
  const auto& command = std::get<Command>(parsed);
  text << "command " << static_cast<int>(command.kind) << " file '" << command.file << "' json "
       << command.json << " name '" << NameOf(command.value) << "'";
  for (const Assignment& assignment : command.assignments) {
    text << " [" << NameOf(assignment.value) << "=" << assignment.text << "]";
  }
  return text.str();
}

struct ParseRow {
  const char* name;
  std::vector<std::string> arguments;
  Parsed expected;
};

void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }

class ParseTest : public ::testing::TestWithParam<ParseRow>,
                  protected test_support::SettingsFolder {
 protected:
  ParseTest() : SettingsFolder(kFile) {}
  std::string path = settings_file::PathText(file);
};

TEST_P(ParseTest, GivesTheRowsCommandOrRefusesWithItsReasonAndTouchesNoFile) {
  const ParseRow& row = GetParam();
  std::vector<std::string> arguments;
  for (const std::string& argument : row.arguments) {
    arguments.push_back(WithPath(argument, path));
  }
  Parsed expected = row.expected;
  if (auto* command = std::get_if<Command>(&expected)) {
    command->file = WithPath(command->file, path);
  }
  const Parsed parsed = cli::Parse(arguments);
  EXPECT_TRUE(parsed == expected) << "gave " << Describe(parsed) << "\nnot " << Describe(expected);
  if (const auto* error = std::get_if<UsageError>(&expected)) {
    const cli::Outcome outcome = cli::Run(arguments);
    EXPECT_EQ(outcome.status, cli::kUsageError);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, Usage(error->reason));
  }
  EXPECT_EQ(test_support::ReadBytes(file), kFile);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseTest,
    ::testing::Values(
        ParseRow{"Show", {"show", "{file}"}, Show()},
        ParseRow{"ShowJson", {"show", "{file}", "--json"}, Show(true)},
        ParseRow{"ShowJsonBeforeTheFile", {"show", "--json", "{file}"}, Show(true)},
        ParseRow{"AFileAfterTheEndOfOptions", {"show", "--", "{file}"}, Show()},
        ParseRow{"GetTakesEitherNameInAnyCaseAsTheLongOne",
                 {"get", "{file}", "scl"},
                 Get("current-level")},
        ParseRow{"GetALongName", {"get", "{file}", "Max-Tanks"}, Get("max-tanks")},
        ParseRow{"SetKeepsTheOrderAndEveryRepeat",
                 {"set", "{file}", "SCL=7", "sti= 1 000", "current-level=8"},
                 Set({{"current-level", "7"},
                      {"main-timer-interval", " 1 000"},
                      {"current-level", "8"}})},
        ParseRow{"SetSplitsAtTheFirstEquals",
                 {"set", "{file}", "SN=1=2", "SLI="},
                 Set({{"max-tanks", "1=2"}, {"form4-timer-interval", ""}})},
        ParseRow{"SetNamesAreCheckedBeforeAnyValueIsRead",
                 {"set", "{file}", "SMT=40000"},
                 Set({{"tanks-to-destroy", "40000"}})},
        ParseRow{"SetValuesOnBothSidesOfTheEndOfOptions",
                 {"set", "{file}", "SCL=1", "--", "SCL=2", "SN=3"},
                 Set({{"current-level", "1"}, {"current-level", "2"}, {"max-tanks", "3"}})},
        ParseRow{"SetFileAndValuesAfterTheEndOfOptions",
                 {"set", "--", "{file}", "SCL=1", "SN=2"},
                 Set({{"current-level", "1"}, {"max-tanks", "2"}})},
        ParseRow{"ShowJsonBeforeTheEndOfOptionsAndTheFileAfter",
                 {"show", "--json", "--", "{file}"},
                 Show(true)},
        ParseRow{"AValueAfterTheEndOfOptionsIsNeverAnOption",
                 {"set", "{file}", "SCL=1", "--", "-x=2"},
                 UnknownName("'-x'")},
        ParseRow{"ASecondEndOfOptionsIsAnArgument",
                 {"set", "{file}", "SCL=1", "--", "SN=2", "--"},
                 UsageError{"'--' has no '=': write NAME=TEXT"}},
        ParseRow{"GetOneArgumentTooManyAfterTheEndOfOptions",
                 {"get", "{file}", "SCL", "--", "SN"},
                 UsageError{"unexpected argument 'SN'"}},
        ParseRow{"Help", {"--help"}, Only(CommandKind::Help)},
        ParseRow{"HelpShort", {"-h"}, Only(CommandKind::Help)},
        ParseRow{"HelpAfterACommand", {"set", "--help"}, Only(CommandKind::Help)},
        ParseRow{"Version", {"--version"}, Only(CommandKind::Version)},
        ParseRow{"HelpBeforeAnUnknownOption", {"--yaml", "show", "-h"}, Only(CommandKind::Help)},
        ParseRow{
            "TheFirstOfHelpAndVersionWins", {"--version", "--help"}, Only(CommandKind::Version)},
        ParseRow{"SetForced",
                 {"set", "--force", "{file}", "SCL=1"},
                 [] {
                   Command command = Set({{"current-level", "1"}});
                   command.force = true;
                   return command;
                 }()},
        ParseRow{"SetForcedAfterTheValues",
                 {"set", "{file}", "SCL=1", "--force"},
                 [] {
                   Command command = Set({{"current-level", "1"}});
                   command.force = true;
                   return command;
                 }()},
        ParseRow{"ForceAfterTheEndOfOptionsIsAValue",
                 {"set", "{file}", "--", "--force"},
                 UsageError{"'--force' has no '=': write NAME=TEXT"}},
        ParseRow{"ForceIsForSetAlone",
                 {"show", "{file}", "--force"},
                 UsageError{"unknown option '--force'"}},
        ParseRow{"JsonIsForShowAlone",
                 {"get", "{file}", "SCL", "--json"},
                 UsageError{"unknown option '--json'"}},
        ParseRow{"ADashAloneIsAFile",
                 {"get", "-", "SCL"},
                 [] {
                   Command command = Get("current-level");
                   command.file = "-";
                   return command;
                 }()},
        ParseRow{"OnlyAnOption", {"--json"}, UsageError{"no command given"}},
        ParseRow{"SetAnUnknownName", {"set", "{file}", "STI=7", "lives=3"}, UnknownName("'lives'")},
        ParseRow{"ANameIsCheckedBeforeAnyValue",
                 {"set", "{file}", "SCL=40000", "lives=3"},
                 UnknownName("'lives'")},
        ParseRow{"SetWithoutEquals",
                 {"set", "{file}", "STI=7", "current-level"},
                 UsageError{"'current-level' has no '=': write NAME=TEXT"}},
        ParseRow{"GetAnUnknownName", {"get", "{file}", "level"}, UnknownName("'level'")},
        ParseRow{"ANameWithControlCharactersIsShownEscaped",
                 {"get", "{file}", "a\x1b[2J\nb\x7f\u0085"},
                 UnknownName("'a\\x1b[2J\\nb\\x7f\\u0085'")},
        ParseRow{"ANameWithInvisibleCharactersIsShownEscaped",
                 {"get", "{file}", "SCL\u2028\u2029\u202e\u2066\u200e\u00ad\ufeff"},
                 UnknownName("'SCL\\u2028\\u2029\\u202e\\u2066\\u200e\\u00ad\\ufeff'")},
        ParseRow{"ALongNameIsQuotedShortWithItsLength",
                 {"get", "{file}", std::string(45, 'x')},
                 UnknownName("'" + std::string(40, 'x') + "...' (45 characters)")},
        ParseRow{"NoArguments", {}, UsageError{"no command given"}},
        ParseRow{"UnknownCommand", {"print", "{file}"}, UsageError{"unknown command 'print'"}},
        ParseRow{
            "UnknownOption", {"show", "{file}", "--yaml"}, UsageError{"unknown option '--yaml'"}},
        ParseRow{"UnknownOptionBeforeTheCommand", {"-x"}, UsageError{"unknown option '-x'"}},
        ParseRow{"AFileThatLooksLikeAnOptionIsOne",
                 {"get", "-settings.ini", "SCL"},
                 UsageError{"unknown option '-settings.ini'"}},
        ParseRow{"AnOptionAfterTheEndOfOptionsIsOneTooMany",
                 {"show", "--", "{file}", "--help"},
                 UsageError{"unknown option '--help'"}},
        ParseRow{"ShowWithoutFile", {"show"}, UsageError{"missing FILE"}},
        ParseRow{"GetWithoutName", {"get", "{file}"}, UsageError{"missing NAME"}},
        ParseRow{"SetWithoutValues", {"set", "{file}"}, UsageError{"missing NAME=TEXT"}},
        ParseRow{"GetOneArgumentTooMany",
                 {"get", "{file}", "SCL", "SN"},
                 UsageError{"unexpected argument 'SN'"}},
        ParseRow{"TheLastArgumentTooManyIsNamedWhole",
                 {"get", "{file}", "SCL", "c", "a b"},
                 UsageError{"unexpected argument 'a b'"}},
        ParseRow{"ShowOneArgumentTooMany",
                 {"show", "{file}", "show"},
                 UsageError{"unexpected argument 'show'"}}),
    test_support::RowName());

#ifdef _WIN32
// As every Windows program is asked for its help, wherever it stands before "--".
TEST(HelpTest, SlashQuestionMarkAsksForTheHelpOnWindows) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"/?"},
                                                    {"show", "/?"},
                                                    {"set", "settings.ini", "SCL=1", "/?"},
                                                    {"--yaml", "/?"}}) {
    EXPECT_EQ(cli::Parse(arguments), Parsed(Only(CommandKind::Help))) << arguments.back();
  }
}

TEST(HelpTest, OnWindowsNamesTheExeAndGivesExamplesForCmd) {
  const cli::Outcome outcome = cli::Run(std::vector<std::string>{"/?"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, cli::Run(std::vector<std::string>{"--help"}).out);
  EXPECT_NE(outcome.out.find("\n  settings-ini.exe get settings.ini current-level\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("\n  for /f %L in ('settings-ini.exe get settings.ini SCL') do set "
                             "LEVEL=%L\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.out.find("$("), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("settings-ini "), std::string::npos) << outcome.out;
}
#else
TEST(HelpTest, SlashQuestionMarkIsAFileNameElsewhere) {
  EXPECT_EQ(cli::Parse(std::vector<std::string>{"/?"}), Parsed(UsageError{"unknown command '/?'"}));
  const cli::Outcome outcome = cli::Run(std::vector<std::string>{"--help"});
  EXPECT_NE(outcome.out.find("\n  settings-ini set copy.ini $(settings-ini show settings.ini)\n"),
            std::string::npos)
      << outcome.out;
}
#endif

TEST(HelpTest, GoesToStandardOutputWithTheUsageAndEveryName) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"set", "--help"}}) {
    const cli::Outcome outcome = cli::Run(arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out.rfind(kUsage, 0), 0U) << outcome.out;
    for (const char* line :
         {"\n  main-timer-interval   STI   interval of main timer ('form1')\n",
          "\n  current-level         SCL   current level\n",
          "\n  max-tanks             SN    maximal number of tanks at the same time\n",
          "\n  tanks-to-destroy      SMT   number of tanks to destroy\n",
          "\n  form4-timer-interval  SLI   interval of timer on 'form4'\n"}) {
      EXPECT_NE(outcome.out.find(line), std::string::npos) << line;
    }
  }
}

// Who holds the lock while every command runs: another copy of this program writing, or another
// program over the whole file, as a game under Wine does with LockFile.
class BusyTest : public ::testing::TestWithParam<bool>, protected test_support::SettingsFolder {
 protected:
  BusyTest() : SettingsFolder(kFile) {}
  const test_support::ScopedLockPatience patience{test_support::kShortLockPatience};
  std::string path = settings_file::PathText(file);
};

TEST_P(BusyTest, EveryCommandWaitsThenSaysTheFileIsLockedAndNamesNoCulprit) {
  std::unique_ptr<settings_file::RecordFile> copy;
  std::unique_ptr<test_support::WholeFileLock> program;
  if (GetParam()) {
    copy = settings_file::OpenRecordFile(path, settings_file::OpenMode::WriteExisting);
    ASSERT_TRUE(copy->TryLock());
  } else {
    program = std::make_unique<test_support::WholeFileLock>(file);
    ASSERT_TRUE(program->Held());
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"set", path, "SCL=1"}, {"show", path}, {"get", path, "SCL"}}) {
    const cli::Outcome outcome = cli::Run(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "settings-ini: Run-time error '55': File already open. \"" + path +
                               "\": another program (or another copy of this one) is holding a "
                               "lock on the file\n");
  }
  EXPECT_EQ(test_support::ReadBytes(file), kFile);
}

INSTANTIATE_TEST_SUITE_P(Holders, BusyTest, ::testing::Bool(), [](const auto& row) {
  return std::string(row.param ? "AnotherCopy" : "AnotherProgram");
});

TEST(ExecuteTest, ACommandOfNoKnownKindIsAUsageError) {
  const cli::Outcome outcome = cli::Execute(Only(static_cast<CommandKind>(99)));
  EXPECT_EQ(outcome.status, cli::kUsageError);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, Usage("no command given"));
}

}  // namespace
