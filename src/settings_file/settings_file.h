#pragma once

#include <cstdint>
#include <filesystem>

namespace settings_file {

// The five values the editor edits, in the order of their boxes from top to bottom.
struct SettingsValues {
  std::int16_t STI{}, SCL{}, SN{}, SMT{}, SLI{};
};

// One of the five, as a table of them names it.
using SettingsField = std::int16_t SettingsValues::*;

// Both throw errors::RunTimeError naming the path and the OS's reason when the file cannot be
// opened, read or written.
[[nodiscard]] SettingsValues ReadSettings(const std::filesystem::path& path);
void WriteSettings(const std::filesystem::path& path, const SettingsValues& values);

}  // namespace settings_file
