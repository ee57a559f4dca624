#pragma once

#include <span>
#include <string>
#include <string_view>

// The settings-ini command line over the core: what each command prints and its exit status.
namespace cli {

inline constexpr int kSuccess = 0;
// The file or a value failed: the editor's own error report.
inline constexpr int kFailure = 1;
// The command line itself is wrong: a one-line reason and the usage.
inline constexpr int kUsageError = 2;

struct Outcome {
  int status = kSuccess;
  std::string out;  // results only
  std::string err;
};

// Runs one command line, given without the program's name, each argument as UTF-8 text. Any
// failure, whatever its kind, is an Outcome with its report.
[[nodiscard]] Outcome Run(std::span<const std::string> arguments);

// A failure's Outcome: report on one line after "settings-ini: ", its control characters escaped.
[[nodiscard]] Outcome Failure(std::string_view report);

}  // namespace cli
