#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>

#include "settings_file/record_file.h"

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

// A value for one of the five records.
struct RecordValue {
  int record;
  std::int16_t value;
};

// A settings file held open and locked for the length of one command, so that what it reads, any
// comparison made with that, and what it writes see no other copy of this program in between. A
// mode that writes takes the lock for writing, the others share it; either is taken waiting up to
// LockPatience() and then reported busy. Closing, or destroying the object, releases it. Every
// failure throws errors::RunTimeError naming the path and the operating system's reason.
class SettingsFile {
 public:
  // Opens path by mode (OpenRecordFile's rules) through open, then takes the lock.
  SettingsFile(const std::filesystem::path& path, OpenMode mode,
               const RecordFileOpener& open = OpenRecordFile);

  // The five values as the file holds them; bytes past its end read as 0.
  [[nodiscard]] SettingsValues Read();
  // The one way a settings file is written. Writes records whole or not at all, the last value
  // given for a record winning, and changes no other byte; a short file is first grown, filling
  // any gap with zeros. The signals that would end the process are held meanwhile, and anything a
  // failure changed is put back before it is thrown, since a half-written settings file would
  // start the game with values nobody chose; the report says what became of the file when even
  // the put-back fails. Throws std::logic_error for a file opened by a mode that only reads, which
  // holds the lock shared, and std::invalid_argument for a record other than the five, before
  // anything is written.
  void Write(std::span<const RecordValue> records);
  void Write(const SettingsValues& values);
  // Whether the file holds text (HoldsText), read under the lock like the values, so no other copy
  // of this program writes between this look and a write.
  [[nodiscard]] bool HoldsText();
  // Releases the lock and reports what closing the file reports.
  void Close();

  // The file opened: path itself, or on Windows the VirtualStore copy the game reads in its place.
  [[nodiscard]] std::filesystem::path OpenedPath() const;

 private:
  // Made a std::filesystem::path only where one is needed: copying one copies each of its parts.
  std::filesystem::path::string_type m_path;
  std::unique_ptr<RecordFile> m_file;
  bool m_lockedForWriting;
};

// Reads the five values, by default creating a missing file empty and opening a read-only one for
// reading only; the lock is shared, so another copy's write is seen whole or not at all.
[[nodiscard]] SettingsValues ReadSettings(const std::filesystem::path& path,
                                          OpenMode mode = OpenMode::ReadOrCreate,
                                          const RecordFileOpener& open = OpenRecordFile);
// Writes the five values whole or not at all, creating a missing file and changing no other byte:
// SettingsFile::Write on the file opened by OpenMode::WriteOrCreate, then closed.
void WriteSettings(const std::filesystem::path& path, const SettingsValues& values,
                   const RecordFileOpener& open = OpenRecordFile);

}  // namespace settings_file
