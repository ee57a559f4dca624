// Reading a settings-ini command line: which arguments are options, which command they ask for,
// and why one cannot be carried out as written.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/conventions.h"
#include "errors/run_time_error.h"
#include "settings_file/records.h"

namespace cli {

namespace {

using settings_file::RecordDescription;

std::string Quoted(std::string_view text) { return errors::QuotedExcerpt(text, '\''); }

// "-" alone is a file name, as it is to most programs.
bool LooksLikeAnOption(std::string_view argument) {
  return argument.size() > 1 && argument.starts_with('-');
}

// --help, -h, or the system's own way of asking (/? on Windows).
bool AsksForHelp(std::string_view argument) {
  const OptionDescription* option = OptionNamed(argument);
  return (option != nullptr && option->command == CommandKind::Help) ||
         (!kSystemConventions.helpSwitch.empty() && argument == kSystemConventions.helpSwitch);
}

UsageError NotTaken(std::string_view argument) {
  return {(LooksLikeAnOption(argument) ? "unknown option " : "unexpected argument ") +
          Quoted(argument)};
}

// The report lists every name, so that the next try can be right.
UsageError UnknownName(std::string_view name) {
  std::string reason = "unknown name " + Quoted(name) + "; the names are ";
  for (const RecordDescription& value : settings_file::kRecords) {
    if (&value != settings_file::kRecords.data()) {
      reason += ", ";
    }
    reason.append(value.longName).append(" (").append(value.shortName).append(")");
  }
  return {reason};
}

// A command line sorted into its options and its operands. An option may stand anywhere before
// the first "--"; after it, every argument is an operand.
struct Arguments {
  std::optional<CommandKind> asked;           // --help or --version, whichever came first
  std::array<bool, kOptions.size()> given{};  // each option of a command, by Option
  std::optional<UsageError> unknownOption;    // the first
  std::vector<std::string_view> operands;     // in the order given

  bool& Given(Option option) { return given.at(static_cast<std::size_t>(option)); }
  [[nodiscard]] bool Given(Option option) const {
    return given.at(static_cast<std::size_t>(option));
  }
};

Arguments OptionsAndOperands(std::span<const std::string> arguments) {
  Arguments sorted;
  bool endOfOptions = false;
  for (const std::string& argument : arguments) {
    const OptionDescription* option = OptionNamed(argument);
    if (!endOfOptions && AsksForHelp(argument)) {
      sorted.asked = sorted.asked.value_or(CommandKind::Help);
    } else if (endOfOptions || !LooksLikeAnOption(argument)) {
      sorted.operands.emplace_back(argument);
    } else if (argument == "--") {
      endOfOptions = true;
    } else if (option != nullptr) {
      if (option->Asks()) {
        sorted.asked = sorted.asked.value_or(option->command);
      } else {
        sorted.Given(option->option) = true;
      }
    } else if (!sorted.unknownOption) {
      sorted.unknownOption = NotTaken(argument);
    }
  }
  return sorted;
}

std::variant<Command, UsageError> Get(Command command, std::span<const std::string_view> rest) {
  if (rest.empty()) {
    return UsageError{"missing NAME"};
  }
  if (rest.size() > 1) {
    return NotTaken(rest.back());
  }
  command.value = settings_file::RecordNamed(rest.front());
  if (command.value == nullptr) {
    return UnknownName(rest.front());
  }
  return command;
}

std::variant<Command, UsageError> Set(Command command, std::span<const std::string_view> rest) {
  if (rest.empty()) {
    return UsageError{"missing NAME=TEXT"};
  }
  for (const std::string_view argument : rest) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos) {
      return UsageError{Quoted(argument) + " has no '=': write NAME=TEXT"};
    }
    const RecordDescription* value = settings_file::RecordNamed(argument.substr(0, equals));
    if (value == nullptr) {
      return UnknownName(argument.substr(0, equals));
    }
    command.assignments.push_back({value, std::string(argument.substr(equals + 1))});
  }
  return command;
}

}  // namespace

std::variant<Command, UsageError> Parse(std::span<const std::string> arguments) {
  const Arguments sorted = OptionsAndOperands(arguments);
  if (sorted.asked) {
    return Command{.kind = *sorted.asked};
  }
  if (sorted.unknownOption) {
    return *sorted.unknownOption;
  }
  if (sorted.operands.empty()) {
    return UsageError{"no command given"};
  }
  const std::string_view name = sorted.operands.front();
  const auto described = std::ranges::find(kCommands, name, &CommandDescription::name);
  if (described == kCommands.end()) {
    return UsageError{"unknown command " + Quoted(name)};
  }
  Command command;
  command.kind = described->kind;
  for (const OptionDescription& option : kOptions) {
    if (sorted.Given(option.option) && option.command != command.kind) {
      return NotTaken(option.longName);
    }
  }
  command.json = sorted.Given(Option::Json);
  command.force = sorted.Given(Option::Force);
  const std::span<const std::string_view> operands(sorted.operands);
  if (operands.size() < 2) {
    return UsageError{"missing FILE"};
  }
  command.file = operands[1];
  const std::span<const std::string_view> rest = operands.subspan(2);
  switch (command.kind) {
    case CommandKind::Get:
      return Get(std::move(command), rest);
    case CommandKind::Set:
      return Set(std::move(command), rest);
    default:
      if (!rest.empty()) {
        return NotTaken(rest.back());
      }
      return command;
  }
}

}  // namespace cli
