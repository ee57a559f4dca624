#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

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
  // Standard output closed, as by >&- (on Windows, no handle at all).
  bool standardOutputClosed = false;
  // Standard output into a pipe whose reading end is closed already, as a reader's that has gone.
  bool standardOutputUnread = false;
  // Windows: a console of its own, as a program started from Explorer gets; none otherwise.
  bool ownConsole = false;
  // POSIX: standard error closed, as by 2>&-.
  bool standardErrorClosed = false;
  // POSIX: a limit on the size of any file the program writes, as by prlimit --fsize; 0 for none.
  unsigned long fileSizeLimit = 0;
  // POSIX: the signal a write past that limit sends ignored, as a shell's trap '' XFSZ does.
  bool fileSizeSignalIgnored = false;
};

// Starts program with arguments (UTF-8), no standard input, and waits for it to exit, killing it
// once the patience is spent. Its output comes through pipes (POSIX) or temporary files (Windows).
[[nodiscard]] ProgramRun RunProgram(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments,
                                    const RunOptions& options = {});

// Starts program once for each list of arguments, all at once, with no standard streams, and
// returns each one's exit status once all have ended (-1 for one that had to be killed).
[[nodiscard]] std::vector<int> RunAtOnce(const std::filesystem::path& program,
                                         const std::vector<std::vector<std::string>>& arguments);

#ifndef _WIN32
// Waits for child until deadline, killing it then; returns its wait status, and whether it ended
// in time.
[[nodiscard]] int WaitUntil(pid_t child, std::chrono::steady_clock::time_point deadline,
                            bool& inTime);
#endif

// The program at relative from the folder of the running test executable.
[[nodiscard]] std::filesystem::path BesideTheTests(const std::filesystem::path& relative);

// Runs record_writer, another process, to write value into record of file as the game would, and
// waits for it to end; returns its exit code, or -1 when it could not be run or did not end.
[[nodiscard]] int RunOtherProgram(const std::filesystem::path& file, int record,
                                  std::int16_t value);

}  // namespace test_support
