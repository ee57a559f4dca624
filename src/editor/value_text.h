#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

// The decimal digits of value, with a leading minus sign when it is negative, and nothing else.
[[nodiscard]] std::string FormatValue(std::int16_t value);

// Reads text leniently as a number (blanks, tabs and line feeds skipped anywhere; the longest
// leading number taken, the rest ignored; no number gives 0), rounds halves to even and throws
// errors::RunTimeError (Overflow) when the result lies outside -32768 to 32767. Locale-independent.
[[nodiscard]] std::int16_t ParseValue(std::string_view text);

}  // namespace editor
