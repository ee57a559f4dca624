#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_table.h"
#include "settings_file/held_signals.h"
#include "settings_file/records.h"

// The settings-ini command line over the core: first what a command line asks for, then what
// carrying it out prints and its exit status.
namespace cli {

inline constexpr int kSuccess = 0;
// The file or a value failed: the editor's own error report.
inline constexpr int kFailure = 1;
// The command line itself is wrong: a one-line reason and the usage.
inline constexpr int kUsageError = 2;

// One NAME=TEXT of set.
struct Assignment {
  const settings_file::RecordDescription* value = nullptr;
  std::string text;
  bool operator==(const Assignment&) const = default;
};

// A command line that names only known commands, options and values.
struct Command {
  CommandKind kind = CommandKind::Help;
  std::string file = {};                               // show, get and set
  bool json = false;                                   // show
  bool force = false;                                  // set: even a file that holds text
  const settings_file::RecordDescription* value = {};  // get
  std::vector<Assignment> assignments = {};            // set: at least one, in the order given
  bool operator==(const Command&) const = default;
};

// Why a command line cannot be carried out as written, as the line after "settings-ini: " says.
struct UsageError {
  std::string reason;
  bool operator==(const UsageError&) const = default;
};

// Reads a command line, given without the program's name, each argument as UTF-8 text. Touches
// no file.
[[nodiscard]] std::variant<Command, UsageError> Parse(std::span<const std::string> arguments);

// Carries out a command as Parse gives it; a failure of the file or of a value is an Outcome with
// its report.
struct Outcome {
  int status = kSuccess;
  std::string out;  // results only
  std::string err;
  // For set, the hold on signals its write began, kept until the report is written out.
  std::shared_ptr<const settings_file::HeldSignals> held = {};
};
[[nodiscard]] Outcome Execute(const Command& command);

// Parse, then Execute. Any failure, whatever its kind, memory running out included, is an Outcome
// with its report.
[[nodiscard]] Outcome Run(std::span<const std::string> arguments);

// A usage error's Outcome: the reason on one line after "settings-ini: ", then the usage.
[[nodiscard]] Outcome UsageFailure(const UsageError& error);

// A failure's Outcome: report on one line after "settings-ini: ", its control characters escaped.
[[nodiscard]] Outcome Failure(std::string_view report);

}  // namespace cli
