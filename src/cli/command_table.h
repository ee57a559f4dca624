#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// settings-ini's commands and options as tables, their rows in command_line.def: the parser, the
// usage and the help work from them, as the build's files made from the names do.
namespace cli {

enum class CommandKind { Help, Version, Show, Get, Set };

// A command that works on a file.
struct CommandDescription {
  CommandKind kind;
  std::string_view name;
  std::string_view operands;  // as the usage writes them
};

// In the usage's order.
inline constexpr std::array kCommands{
#define SIE_COMMAND(kind, name, operands) CommandDescription{CommandKind::kind, name, operands},
#define SIE_OPTION(option, longName, shortName, command, place)
#include "cli/command_line.def"
#undef SIE_OPTION
#undef SIE_COMMAND
};

enum class Option {
#define SIE_COMMAND(kind, name, operands)
#define SIE_OPTION(option, longName, shortName, command, place) option,
#include "cli/command_line.def"
#undef SIE_OPTION
#undef SIE_COMMAND
};

// Where the usage writes an option: alone on its last line, or beside its command's operands.
enum class OptionPlace { Alone, BeforeOperands, AfterOperands };

struct OptionDescription {
  Option option;
  std::string_view longName;
  std::string_view shortName;  // empty for none
  // The command it asks for (Help or Version), or the one it belongs to.
  CommandKind command;
  OptionPlace place;

  // Whether it asks for a command of its own, rather than belonging to one.
  [[nodiscard]] constexpr bool Asks() const {
    return command == CommandKind::Help || command == CommandKind::Version;
  }
};

// In the order of Option.
inline constexpr std::array kOptions{
#define SIE_COMMAND(kind, name, operands)
#define SIE_OPTION(option, longName, shortName, command, place) \
  OptionDescription{Option::option, longName, shortName, CommandKind::command, OptionPlace::place},
#include "cli/command_line.def"
#undef SIE_OPTION
#undef SIE_COMMAND
};

[[nodiscard]] constexpr const OptionDescription& Described(Option option) {
  return kOptions[static_cast<std::size_t>(option)];
}

// The option whose long or short name is argument, exactly, or nullptr.
[[nodiscard]] constexpr const OptionDescription* OptionNamed(std::string_view argument) {
  for (const OptionDescription& option : kOptions) {
    if (argument == option.longName ||
        (!option.shortName.empty() && argument == option.shortName)) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace cli
