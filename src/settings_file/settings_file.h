#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

namespace settings_file {

// The five values the editor edits, in the order of their boxes from top to bottom.
struct SettingsValues {
  std::int16_t STI{}, SCL{}, SN{}, SMT{}, SLI{};

  friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};
// Writes the five as {STI, SCL, SN, SMT, SLI}, as a failed test shows them.
std::ostream& operator<<(std::ostream& out, const SettingsValues& values);

// One of the five, as a table of them names it.
using SettingsField = std::int16_t SettingsValues::*;

// Reads the five values, creating a missing file empty (as Load always has) and opening a
// read-only one for reading only; it shares the lock, so another copy's write is seen whole or not
// at all. Throws errors::RunTimeError naming the path and the OS's reason
// when the file cannot be opened or read.
[[nodiscard]] SettingsValues ReadSettings(const std::filesystem::path& path);
// Writes the five values whole or not at all, creating a missing file and changing no other
// byte. Throws errors::RunTimeError naming the path and the OS's reason when the file cannot be
// opened or written.
void WriteSettings(const std::filesystem::path& path, const SettingsValues& values);

}  // namespace settings_file
