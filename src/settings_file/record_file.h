#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "settings_file/settings_file.h"

namespace settings_file {

// Record n of the file occupies the two bytes at (n - 1) * 2; these are the five the editor uses.
inline constexpr std::size_t kRecordLength = 2;
inline constexpr std::uint64_t RecordOffset(int record) {
  return static_cast<std::uint64_t>(record - 1) * kRecordLength;
}
inline constexpr int kRecordSTI = 2;
inline constexpr int kRecordSCL = 3;
inline constexpr int kRecordSN = 5;
inline constexpr int kRecordSMT = 6;
inline constexpr int kRecordSLI = 7;

// Byte access at an offset, the seam between the record rules and the operating system. Every
// failure throws errors::RunTimeError.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  virtual ~RecordFile() = default;

  // Returns how many bytes were read: fewer than buffer.size() only at the end of the file.
  [[nodiscard]] virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) = 0;
  // Writes all of bytes or throws.
  virtual void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) = 0;
  // Makes what was written durable on the disk.
  virtual void Flush() = 0;
  virtual void Close() = 0;
};

enum class OpenMode {
  // For a write: read and write access, or an error.
  ReadWrite,
  // For a read: read and write access, falling back to read-only so a read-only file can be viewed.
  ReadWriteOrReadOnly,
  // For writing chosen records into a file that must already be there.
  ReadWriteExisting,
  // For looking at a file without any effect on it, not even creating it.
  ReadOnlyExisting,
  // For comparing a file with what was last read from it and then writing it through one open.
  ReadWriteExistingRegular,
};

// What each mode asks of the operating system.
struct OpenRules {
  bool creates;
  bool writes;
  bool fallsBackToReadOnly;
  // Refuses anything but a regular file, so a FIFO or a device can never hang or feed the editor.
  bool regularFileOnly;
};
[[nodiscard]] constexpr OpenRules RulesOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadWrite:
      return {
          .creates = true, .writes = true, .fallsBackToReadOnly = false, .regularFileOnly = false};
    case OpenMode::ReadWriteOrReadOnly:
      return {
          .creates = true, .writes = true, .fallsBackToReadOnly = true, .regularFileOnly = true};
    case OpenMode::ReadWriteExisting:
      return {
          .creates = false, .writes = true, .fallsBackToReadOnly = false, .regularFileOnly = false};
    case OpenMode::ReadOnlyExisting:
      return {
          .creates = false, .writes = false, .fallsBackToReadOnly = false, .regularFileOnly = true};
    case OpenMode::ReadWriteExistingRegular:
      return {
          .creates = false, .writes = true, .fallsBackToReadOnly = false, .regularFileOnly = true};
  }
  return {};
}

// Opens without truncating, by the rules of mode. A mode that creates makes a missing file empty
// and never follows a dangling link to do so.
[[nodiscard]] std::unique_ptr<RecordFile> OpenRecordFile(const std::filesystem::path& path,
                                                         OpenMode mode);

// The record rules over any RecordFile: five transfers in ascending record order, nothing else.
[[nodiscard]] SettingsValues ReadSettingsFrom(RecordFile& file);
void WriteSettingsTo(RecordFile& file, const SettingsValues& values);

// One record's value; a record lying wholly or partly past the end of the file reads as 0.
[[nodiscard]] std::int16_t ReadRecordFrom(RecordFile& file, int record);

// A value for one of the five records the editor uses.
struct RecordValue {
  int record;
  std::int16_t value;
};
// Writes these records in ascending record order, the last value given for a record winning, and
// flushes them; a record past the end of a short file fills the gap with zeros. Throws
// std::invalid_argument, before anything is written, for a record other than the five.
void WriteRecordsTo(RecordFile& file, std::span<const RecordValue> records);

// How ReadSettings and WriteSettings reach a file: OpenRecordFile, or in a test one that fails on
// purpose at a chosen step.
using RecordFileOpener =
    std::function<std::unique_ptr<RecordFile>(const std::filesystem::path& path, OpenMode mode)>;
[[nodiscard]] SettingsValues ReadSettings(const std::filesystem::path& path,
                                          const RecordFileOpener& open);
void WriteSettings(const std::filesystem::path& path, const SettingsValues& values,
                   const RecordFileOpener& open);

// Neither ever creates a file: a missing one is an error naming the path.
[[nodiscard]] SettingsValues ReadExistingSettings(const std::filesystem::path& path,
                                                  const RecordFileOpener& open = OpenRecordFile);
void WriteRecords(const std::filesystem::path& path, std::span<const RecordValue> records,
                  const RecordFileOpener& open = OpenRecordFile);

}  // namespace settings_file
