#pragma once

#include <string_view>

namespace cli {

// Write all of text to standard output or standard error, as UTF-8 bytes (to a Windows console
// as its own UTF-16 text); false when the stream refused it.
[[nodiscard]] bool WriteStandardOutput(std::string_view text);
[[nodiscard]] bool WriteStandardError(std::string_view text);

// Opens the null device as each of standard input, output and error that is closed, so no file
// the program opens later can take its place and receive its reports; false if that failed. On
// Windows a handle can never take a standard stream's place, and nothing needs doing.
[[nodiscard]] bool OpenMissingStandardStreams();

}  // namespace cli
