#include "cli/commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_table.h"
#include "cli/conventions.h"
#include "editor/value_text.h"
#include "errors/run_time_error.h"
#include "settings_file/file_error.h"
#include "settings_file/holds_text.h"
#include "settings_file/records.h"
#include "settings_file/settings_file.h"

namespace cli {

namespace {

using settings_file::SettingsValues;

using settings_file::kRecords;
using settings_file::RecordDescription;

std::string Spelled(Option option) { return std::string(Described(option).longName); }

// An option of the command's as the usage writes it, if it stands at place.
void AppendOptions(std::string& line, CommandKind kind, OptionPlace place) {
  for (const OptionDescription& option : kOptions) {
    if (option.command == kind && option.place == place) {
      line.append(" [").append(option.longName).append("]");
    }
  }
}

// The usage, naming the program as the system does: a line for each command, then the options
// that stand alone, the system's own way of asking for the help after the others.
std::string Usage() {
  const std::string name(kSystemConventions.programName);
  std::string text = "Usage:";
  for (const CommandDescription& command : kCommands) {
    text.append(text.ends_with('\n') ? "       " : " ")
        .append(name)
        .append(" ")
        .append(command.name);
    AppendOptions(text, command.kind, OptionPlace::BeforeOperands);
    text.append(" ").append(command.operands);
    AppendOptions(text, command.kind, OptionPlace::AfterOperands);
    text.append("\n");
  }
  text.append("       ").append(name);
  const char* separator = " ";
  const auto append = [&](std::string_view spelling) {
    text.append(separator).append(spelling);
    separator = " | ";
  };
  for (const OptionDescription& option : kOptions) {
    if (option.place != OptionPlace::Alone) {
      continue;
    }
    if (!option.shortName.empty()) {
      append(option.shortName);
    }
    append(option.longName);
    if (option.command == CommandKind::Help && !kSystemConventions.helpSwitch.empty()) {
      append(kSystemConventions.helpSwitch);
    }
  }
  return text.append("\n");
}

std::string HelpBeforeNames() {
  return "\n"
         "Reads and sets the five values of the tank game's settings.ini, by the editor's rules.\n"
         "\n"
         "  show   prints each value as a NAME=VALUE line; with " +
         Spelled(Option::Json) +
         ", one JSON object\n"
         "  get    prints one value\n"
         "  set    sets the values named; if one name or value is wrong, nothing is written;\n"
         "         a file that holds text is refused, as it is not the game's, unless " +
         Spelled(Option::Force) +
         "\n"
         "\n"
         "NAME, in either form and in any case:\n";
}

constexpr std::string_view kHelpAfterNames =
    "\n"
    "TEXT is a number, read as the editor reads a box: \"1 000\" is 1000, 2.5 is 2, 1e3 is 1000,\n"
    "and it must lie from -32768 to 32767. A TEXT that is not a number and nothing else (12abc,\n"
    "1,5, 0x10, an empty one) is refused, where the editor's box would read 12, 1 or 0.\n"
    "No command ever creates a file.\n"
    "\n"
    "Examples:\n";

constexpr std::string_view kHelpAfterExamples =
    "\n"
    "Exit status: 0 done, 1 the file or a value failed, 2 the command line is wrong.\n";

constexpr std::string_view kVersion = "settings-ini " SIE_VERSION;

// Each value's names and what it is: the label beside its box, in the words of a sentence.
std::string Help() {
  std::size_t width = 0;
  for (const RecordDescription& value : kRecords) {
    width = std::max(width, value.longName.size());
  }
  std::string text = Usage().append(HelpBeforeNames());
  for (const RecordDescription& value : kRecords) {
    std::string what(value.label.substr(0, value.label.find_last_not_of(':') + 1));
    what.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(what.front())));
    text.append("  ")
        .append(value.longName)
        .append(width + 2 - value.longName.size(), ' ')
        .append(value.shortName)
        .append(6 - value.shortName.size(), ' ')
        .append(what)
        .append("\n");
  }
  return text.append(kHelpAfterNames)
      .append(kSystemConventions.examples)
      .append(kHelpAfterExamples);
}

// An argument's UTF-8 bytes as a path, on either system.
std::filesystem::path PathOf(const std::string& argument) {
  return {std::u8string(argument.begin(), argument.end())};
}

std::string ShowLines(const SettingsValues& values) {
  std::string text;
  for (const RecordDescription& value : kRecords) {
    text.append(value.longName)
        .append("=")
        .append(editor::FormatValue(values.*value.field))
        .append("\n");
  }
  return text;
}

std::string ShowJson(const SettingsValues& values) {
  std::string text = "{";
  for (const RecordDescription& value : kRecords) {
    if (text.size() > 1) {
      text += ", ";
    }
    text.append("\"")
        .append(value.longName)
        .append("\": ")
        .append(editor::FormatValue(values.*value.field));
  }
  return text + "}\n";
}

std::vector<settings_file::RecordValue> RecordValues(const std::vector<Assignment>& assignments) {
  std::vector<settings_file::RecordValue> records;
  for (const auto& [value, text] : assignments) {
    try {
      records.push_back({value->record, editor::ParseWholeValue(text)});
    } catch (const errors::RunTimeError& error) {
      throw editor::InPlaceOfTheNumber(
          error, std::string(value->longName) + " is given " + errors::QuotedExcerpt(text));
    }
  }
  return records;
}

Outcome ExecuteOrThrow(const Command& command) {
  switch (command.kind) {
    case CommandKind::Help:
      return {kSuccess, Help(), ""};
    case CommandKind::Version:
      return {kSuccess, std::string(kVersion) + "\n", ""};
    case CommandKind::Show: {
      const SettingsValues values =
          settings_file::ReadSettings(PathOf(command.file), settings_file::OpenMode::ReadExisting);
      return {kSuccess, command.json ? ShowJson(values) : ShowLines(values), ""};
    }
    case CommandKind::Get: {
      const SettingsValues values =
          settings_file::ReadSettings(PathOf(command.file), settings_file::OpenMode::ReadExisting);
      return {kSuccess, editor::FormatValue(values.*command.value->field) + "\n", ""};
    }
    case CommandKind::Set: {
      settings_file::SettingsFile file(PathOf(command.file),
                                       settings_file::OpenMode::WriteExisting);
      if (!command.force && file.HoldsText()) {
        throw settings_file::FileError(errors::ErrorCode::NotTheSettingsFile, file.OpenedPath(),
                                       "it " + settings_file::HoldsTextWarning("set") + "; " +
                                           Spelled(Option::Force) + " writes it all the same");
      }
      const std::vector<settings_file::RecordValue> records = RecordValues(command.assignments);
      const auto held = settings_file::HoldSignals();
      try {
        file.Write(records);
        file.Close();
      } catch (const errors::RunTimeError& error) {
        Outcome failed = Failure(errors::ReportLine(error));
        failed.held = held;
        return failed;
      }
      return {kSuccess, "", "", held};
    }
  }
  return UsageFailure({"no command given"});
}

}  // namespace

Outcome Execute(const Command& command) {
  try {
    return ExecuteOrThrow(command);
  } catch (const errors::RunTimeError& error) {
    return Failure(errors::ReportLine(error));
  }
}

Outcome Run(std::span<const std::string> arguments) {
  try {
    const std::variant<Command, UsageError> parsed = Parse(arguments);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
      return UsageFailure(*error);
    }
    return Execute(std::get<Command>(parsed));
  } catch (const std::bad_alloc&) {
    // In the words the window uses.
    return Failure(errors::ReportLine(errors::RunTimeError(errors::ErrorCode::OutOfMemory, "")));
  } catch (const std::exception& error) {
    return Failure(error.what());
  }
}

Outcome UsageFailure(const UsageError& error) {
  Outcome outcome{kUsageError, "", "settings-ini: "};
  outcome.err.append(errors::Printable(error.reason)).append("\n").append(Usage());
  return outcome;
}

Outcome Failure(std::string_view report) {
  return {kFailure, "", "settings-ini: " + errors::Printable(report) + "\n"};
}

}  // namespace cli
