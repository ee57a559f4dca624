#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Writes all of text to standard output or standard error, as UTF-8 bytes (to a Windows console
// as its own UTF-16 text). Gives the system's reason when the stream refused it ("Broken pipe",
// "No space left on device"; "Bad file descriptor" for one that was closed when the program
// started), nothing when all was written.
[[nodiscard]] std::optional<std::string> WriteStandardOutput(std::string_view text);
[[nodiscard]] std::optional<std::string> WriteStandardError(std::string_view text);

// Opens the null device as each of standard input, output and error that is closed, so no file
// the program opens later can take its place and receive its reports; false if that failed. A
// closed standard output still refuses the results. On Windows a handle can never take a standard
// stream's place, and nothing needs doing.
[[nodiscard]] bool OpenMissingStandardStreams();

}  // namespace cli
