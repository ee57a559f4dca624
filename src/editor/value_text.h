#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"

namespace editor {

// The decimal digits of value, with a leading minus sign when it is negative, and nothing else.
[[nodiscard]] std::string FormatValue(std::int16_t value);

// The report (Overflow) for a value outside -32768 to 32767: what, such as `The box "X" holds
// "40000"`, followed by the one wording every part of the program gives for it.
[[nodiscard]] errors::RunTimeError OverflowError(std::string_view what);

// The report (Type mismatch) for a text that is not a number and nothing else: what, such as
// `current-level is given "12abc"`, followed by the one wording every part of the program gives.
[[nodiscard]] errors::RunTimeError NotANumberError(std::string_view what);

// The report (Type mismatch) for a text whose sign is a typographic minus or dash (U+2212, U+2013,
// U+2012, U+FE63, U+FF0D), as pasted from a web page: what, followed by the advice to type the
// minus of the - key.
[[nodiscard]] errors::RunTimeError TypographicMinusError(std::string_view what);

// Throws TypographicMinusError when text, blanks aside, begins with such a minus, which no
// reading of a number takes for one and the box would read as 0.
void RefuseTypographicMinus(std::string_view text);

// error, thrown by ParseValue, ParseWholeValue or RefuseTypographicMinus, with what in place of
// its own "The number".
[[nodiscard]] errors::RunTimeError InPlaceOfTheNumber(const errors::RunTimeError& error,
                                                      std::string_view what);

// Reads text leniently as a number (blanks, tabs and line feeds skipped anywhere; the longest
// leading number taken, the rest ignored; no number gives 0), rounds halves to even and throws
// OverflowError when the result lies outside -32768 to 32767. Locale-independent.
[[nodiscard]] std::int16_t ParseValue(std::string_view text);

// ParseValue for a reader with no box to look at: a text that has no digit, or anything but
// blanks after its number (12abc, 1,5, 0x10), throws NotANumberError where ParseValue would take
// part of it or give 0, and a typographic minus throws TypographicMinusError. Every text it takes
// gives ParseValue's value.
[[nodiscard]] std::int16_t ParseWholeValue(std::string_view text);

}  // namespace editor
