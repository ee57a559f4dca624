#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace settings_file {

// How much of a file HoldsText looks at: a text file shows itself in its first page.
inline constexpr std::size_t kTextProbeLength = 4096;

// Whether bytes, the start of a file, hold text: not empty, every byte part of well-formed UTF-8
// (a byte-order mark allowed), no control character but tabs and line breaks, and at least one
// line break. The game's settings file never does: its records hold small values, whose high
// bytes are zeros. cut says the file goes on past bytes, so a character cut at the end counts.
[[nodiscard]] bool HoldsText(std::span<const std::byte> bytes, bool cut = false);

// What writing the records into a file that holds text would do, in the one wording every front
// end gives after the file's name: that it holds text and that writer ("Save", "set") would
// change bytes 2 to 13 of it.
[[nodiscard]] std::string HoldsTextWarning(std::string_view writer);

}  // namespace settings_file
