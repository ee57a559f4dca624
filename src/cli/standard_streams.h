#pragma once

#include <string_view>

namespace cli {

// Write all of text to standard output or standard error, as UTF-8 bytes (to a Windows console
// as its own UTF-16 text); false when the stream refused it.
[[nodiscard]] bool WriteStandardOutput(std::string_view text);
[[nodiscard]] bool WriteStandardError(std::string_view text);

}  // namespace cli
