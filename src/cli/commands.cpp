#include "cli/commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/value_text.h"
#include "errors/run_time_error.h"
#include "settings_file/records.h"
#include "settings_file/settings_file.h"
#ifdef _WIN32
#include "platform/windows/wide_text.h"
#endif

namespace cli {

namespace {

using settings_file::SettingsValues;

using settings_file::kRecords;
using settings_file::RecordDescription;

constexpr std::string_view kUsage =
    "Usage: settings-ini show FILE [--json]\n"
    "       settings-ini get FILE NAME\n"
    "       settings-ini set FILE NAME=TEXT [NAME=TEXT ...]\n"
    "       settings-ini --help | --version\n";

constexpr std::string_view kHelpAfterUsage =
    "\n"
    "Reads and sets the five values of the tank game's settings.ini, by the editor's rules.\n"
    "\n"
    "  show   prints each value as a NAME=VALUE line; with --json, one JSON object\n"
    "  get    prints one value\n"
    "  set    sets the values named; if one name or value is wrong, nothing is written\n"
    "\n"
    "NAME, in either form and in any case:\n"
    "  main-timer-interval   STI   interval of the main timer ('form1')\n"
    "  current-level         SCL   current level\n"
    "  max-tanks             SN    maximal number of tanks at the same time\n"
    "  tanks-to-destroy      SMT   number of tanks to destroy\n"
    "  form4-timer-interval  SLI   interval of the timer on 'form4'\n"
    "\n"
    "TEXT is a number, read as the editor reads a box: \"1 000\" is 1000, 2.5 is 2, 1e3 is 1000,\n"
    "and it must lie from -32768 to 32767. A TEXT that is not a number and nothing else (12abc,\n"
    "1,5, 0x10, an empty one) is refused, where the editor's box would read 12, 1 or 0.\n"
    "No command ever creates a file.\n"
    "\n"
    "Examples:\n"
    "  settings-ini get settings.ini current-level\n"
    "  settings-ini set settings.ini current-level=1 max-tanks=4\n"
    "  settings-ini set copy.ini $(settings-ini show settings.ini)\n"
    "\n"
    "Exit status: 0 done, 1 the file or a value failed, 2 the command line is wrong.\n";

// A command line that cannot be carried out as written, found by our own checks.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::string_view kVersion = "settings-ini " SIE_VERSION;

std::string Quoted(std::string_view text) { return errors::QuotedExcerpt(text, '\''); }

const RecordDescription& Named(std::string_view name) {
  if (const RecordDescription* found = settings_file::RecordNamed(name)) {
    return *found;
  }
  throw CommandLineError("unknown name " + Quoted(name));
}

std::filesystem::path PathOf(const std::string& argument) {
#ifdef _WIN32
  return {platform::Wide(argument)};
#else
  return {argument};
#endif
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

// Every value of a set, once all its names are known to be right.
std::vector<settings_file::RecordValue> RecordValues(const std::vector<Assignment>& assignments) {
  std::vector<settings_file::RecordValue> records;
  for (const Assignment& assignment : assignments) {
    const RecordDescription& value = Named(assignment.name);
    try {
      records.push_back({value.record, editor::ParseWholeValue(assignment.text)});
    } catch (const errors::RunTimeError& error) {
      throw editor::Naming(error, std::string(value.longName) + " is given " +
                                      errors::QuotedExcerpt(assignment.text));
    }
  }
  return records;
}

// Each NAME=TEXT split and its name checked, in the order given.
std::vector<Assignment> Assignments(const std::vector<std::string>& arguments) {
  std::vector<Assignment> assignments;
  for (const std::string& argument : arguments) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      throw CommandLineError(Quoted(argument) + " has no '=': write NAME=TEXT");
    }
    assignments.push_back(
        {std::string(Named(std::string_view(argument).substr(0, equals)).longName),
         argument.substr(equals + 1)});
  }
  return assignments;
}

std::string UnknownArgument(std::string_view argument) {
  return (argument.starts_with("-") ? "unknown option " : "unexpected argument ") +
         Quoted(argument);
}

bool LooksLikeAnOption(std::string_view argument) {
  return argument.size() > 1 && argument.starts_with("-");
}

// The first argument before "--" that looks like an option settings-ini does not have.
std::optional<std::string_view> UnknownOption(std::span<const std::string> arguments) {
  constexpr std::array kOptions{"-h", "--help", "--version", "--json"};
  for (const std::string& argument : arguments) {
    if (argument == "--") {
      break;
    }
    if (LooksLikeAnOption(argument) &&
        std::find(kOptions.begin(), kOptions.end(), argument) == kOptions.end()) {
      return argument;
    }
  }
  return std::nullopt;
}

// The arguments with the first "--" moved to just after the command, before its file and values:
// CLI11 ends a command at "--" once its file and first value are in, which would make every value
// after it one too many. Arguments that look like options stay before it, still options.
std::vector<std::string> EndOfOptionsAfterTheCommand(std::span<const std::string> arguments) {
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  const auto command = std::find_if_not(arguments.begin(), end,
                                        [](const std::string& a) { return LooksLikeAnOption(a); });
  if (end == arguments.end() || command == end) {
    return {arguments.begin(), arguments.end()};
  }
  std::vector<std::string> moved(arguments.begin(), std::next(command));
  std::vector<std::string> operands;
  for (auto argument = std::next(command); argument != end; ++argument) {
    (LooksLikeAnOption(*argument) ? moved : operands).push_back(*argument);
  }
  moved.emplace_back("--");
  moved.insert(moved.end(), operands.begin(), operands.end());
  moved.insert(moved.end(), std::next(end), arguments.end());
  return moved;
}

// A refusal by CLI11, said the way a player reads it: from the kind of refusal and from what
// CLI11 has taken of the arguments, never from its own wording.
std::string ReasonFor(const CLI::ParseError& error, const CLI::App& app,
                      std::span<const std::string> arguments) {
  if (arguments.empty()) {
    return "no command given";
  }
  // CLI11 may first miss an argument that the unknown option took the place of.
  if (const auto option = UnknownOption(arguments)) {
    return UnknownArgument(*option);
  }
  const std::vector<CLI::App*> commands = app.get_subcommands();
  if (commands.empty()) {
    return "unknown command " + Quoted(arguments.front());
  }
  const CLI::App& command = *commands.front();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // Of several arguments left over, the last is the one named.
    const CLI::App& leftOver = app.remaining_size() > 0 ? app : command;
    if (leftOver.remaining_size() > 0) {
      return UnknownArgument(leftOver.remaining().back());
    }
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    for (const CLI::Option* option : command.get_options()) {
      if (option->get_required() && option->count() == 0) {
        return "missing " + option->get_name();
      }
    }
  }
  // A refusal of a kind settings-ini never meets: CLI11's own words.
  return error.what();
}

Command ParseCommandLine(std::span<const std::string> arguments) {
  CLI::App app("settings-ini", "settings-ini");
  // CLI11 2.4 checks each new positional argument against the named options with a function
  // that may not throw and yet allocates, so memory running out there would abort. The help
  // flags, which every subcommand would inherit, come last, once the positional arguments are in.
  app.set_help_flag();
  // A Windows path such as /tmp/a.ini is a file, never an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string(kVersion));
  app.require_subcommand(1);
  Command command;
  std::string name;
  std::vector<std::string> assignments;
  CLI::App* show = app.add_subcommand("show", "prints the five values");
  show->add_option("FILE", command.file)->required();
  show->add_flag("--json", command.json);
  CLI::App* get = app.add_subcommand("get", "prints one value");
  get->add_option("FILE", command.file)->required();
  get->add_option("NAME", name)->required();
  CLI::App* set = app.add_subcommand("set", "sets values");
  set->add_option("FILE", command.file)->required();
  // CLI11 2.4 takes no '=' in a name, so the missing NAME=TEXT is told below rather than by CLI11.
  set->add_option("assignments", assignments);
  for (CLI::App* withHelp : {show, get, set, &app}) {
    withHelp->set_help_flag("-h,--help");
  }

  // CLI11 takes the arguments last first.
  const std::vector<std::string> ordered = EndOfOptionsAfterTheCommand(arguments);
  std::vector<std::string> reversed(ordered.rbegin(), ordered.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return {.kind = CommandKind::Help};
  } catch (const CLI::CallForVersion&) {
    return {.kind = CommandKind::Version};
  } catch (const CLI::ParseError& error) {
    throw CommandLineError(ReasonFor(error, app, arguments));
  }

  if (show->parsed()) {
    command.kind = CommandKind::Show;
  } else if (get->parsed()) {
    command.kind = CommandKind::Get;
    command.name = Named(name).longName;
  } else {
    command.kind = CommandKind::Set;
    if (assignments.empty()) {
      throw CommandLineError("missing NAME=TEXT");
    }
    command.assignments = Assignments(assignments);
  }
  return command;
}

Outcome ExecuteOrThrow(const Command& command) {
  switch (command.kind) {
    case CommandKind::Help:
      return {kSuccess, std::string(kUsage).append(kHelpAfterUsage), ""};
    case CommandKind::Version:
      return {kSuccess, std::string(kVersion) + "\n", ""};
    case CommandKind::Show: {
      const SettingsValues values =
          settings_file::ReadSettings(PathOf(command.file), settings_file::OpenMode::ReadExisting);
      return {kSuccess, command.json ? ShowJson(values) : ShowLines(values), ""};
    }
    case CommandKind::Get: {
      const RecordDescription& value = Named(command.name);
      const SettingsValues values =
          settings_file::ReadSettings(PathOf(command.file), settings_file::OpenMode::ReadExisting);
      return {kSuccess, editor::FormatValue(values.*value.field) + "\n", ""};
    }
    case CommandKind::Set: {
      if (command.assignments.empty()) {
        throw CommandLineError("missing NAME=TEXT");
      }
      settings_file::SettingsFile file(PathOf(command.file),
                                       settings_file::OpenMode::WriteExisting);
      file.Write(RecordValues(command.assignments));
      file.Close();
      return {};
    }
  }
  throw CommandLineError("no command given");
}

}  // namespace

std::variant<Command, UsageError> Parse(std::span<const std::string> arguments) {
  try {
    return ParseCommandLine(arguments);
  } catch (const CommandLineError& error) {
    return UsageError{error.what()};
  }
}

Outcome Execute(const Command& command) {
  try {
    return ExecuteOrThrow(command);
  } catch (const CommandLineError& error) {
    return UsageFailure({error.what()});
  } catch (const errors::RunTimeError& error) {
    return Failure(errors::ReportLine(error));
  }
}

Outcome Run(std::span<const std::string> arguments) {
  try {
    std::variant<Command, UsageError> parsed = Parse(arguments);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
      return UsageFailure(*error);
    }
    return Execute(std::get<Command>(parsed));
  } catch (const std::bad_alloc&) {
    return Failure("out of memory");
  } catch (const std::exception& error) {
    return Failure(error.what());
  }
}

Outcome UsageFailure(const UsageError& error) {
  Outcome outcome{kUsageError, "", "settings-ini: "};
  outcome.err.append(errors::Printable(error.reason)).append("\n").append(kUsage);
  return outcome;
}

Outcome Failure(std::string_view report) {
  return {kFailure, "", "settings-ini: " + errors::Printable(report) + "\n"};
}

}  // namespace cli
