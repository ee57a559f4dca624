#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cli_test {

// What a finished process left behind.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
  // Why the run could not be watched to its end; empty when it was.
  std::string failure;
};

struct RunOptions {
  // As the unprivileged user nobody (POSIX, when the tests run as root), so permissions hold.
  bool asNobody = false;
  // Standard output into this file instead of a pipe, when not empty.
  std::filesystem::path outputFile;
};

// Starts program with arguments (UTF-8), no standard input, and waits for it to exit, killing it
// after a generous bound. Its output comes through pipes (POSIX) or temporary files (Windows).
[[nodiscard]] ProgramRun RunProgram(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments,
                                    const RunOptions& options = {});

// settings-ini as built beside these tests.
[[nodiscard]] std::filesystem::path SettingsIniProgram();

}  // namespace cli_test
