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
  // POSIX: standard error closed, as by 2>&-.
  bool standardErrorClosed = false;
  // POSIX: a limit on the size of any file the program writes, as by prlimit --fsize; 0 for none.
  unsigned long fileSizeLimit = 0;
  // POSIX: the signal a write past that limit sends ignored, as a shell's trap '' XFSZ does.
  bool fileSizeSignalIgnored = false;
};

// Starts program with arguments (UTF-8), no standard input, and waits for it to exit, killing it
// after a generous bound. Its output comes through pipes (POSIX) or temporary files (Windows).
[[nodiscard]] ProgramRun RunProgram(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments,
                                    const RunOptions& options = {});

// Starts program once for each list of arguments, all at once, with no standard streams, and
// returns each one's exit status once all have ended (-1 for one that had to be killed).
[[nodiscard]] std::vector<int> RunAtOnce(const std::filesystem::path& program,
                                         const std::vector<std::vector<std::string>>& arguments);

// settings-ini as built beside these tests.
[[nodiscard]] std::filesystem::path SettingsIniProgram();

}  // namespace cli_test
