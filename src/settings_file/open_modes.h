#pragma once

namespace settings_file {

// How a file is opened, named for what the one opening it needs.
enum class OpenMode {
  // Load: read and write access, falling back to read-only so a read-only file can be viewed;
  // creates a missing file, empty.
  Load,
  // Save's write after a question (Overwrite or Create): read and write access or an error;
  // creates a missing file, empty.
  WriteAnew,
  // Save's check and write, and settings-ini set: read and write access to a file that must
  // already be there.
  UpdateExisting,
  // Reload, settings-ini show and get: read access only, to a file that must already be there;
  // no effect on it at all.
  ViewExisting,
};

// What each mode asks of the operating system.
struct OpenRules {
  bool creates;
  bool writes;
  bool fallsBackToReadOnly;
};
[[nodiscard]] constexpr OpenRules RulesOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::Load:
      return {.creates = true, .writes = true, .fallsBackToReadOnly = true};
    case OpenMode::WriteAnew:
      return {.creates = true, .writes = true, .fallsBackToReadOnly = false};
    case OpenMode::UpdateExisting:
      return {.creates = false, .writes = true, .fallsBackToReadOnly = false};
    case OpenMode::ViewExisting:
      return {.creates = false, .writes = false, .fallsBackToReadOnly = false};
  }
  return {};
}

}  // namespace settings_file
