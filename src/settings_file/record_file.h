#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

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
  // Releases the lock too.
  virtual void Close() = 0;

  [[nodiscard]] virtual std::uint64_t Length() = 0;
  // Makes the file exactly length bytes long. Growing reserves the room on the disk, so the writes
  // into it cannot then fail for lack of space or a file-size limit; the new bytes read as 0.
  virtual void SetLength(std::uint64_t length) = 0;
  // Takes, without waiting, the lock that copies of this program take turns by: true once held
  // (or where the file system keeps no locks), false while another copy holds it. It covers only
  // a byte far past any real end of file, so it never blocks the game, which knows nothing of it.
  [[nodiscard]] virtual bool TryLock() = 0;
};

// The byte the lock covers; locks there are allowed past the end of the file on every system.
inline constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62U;
// How long a write waits for another copy of this program to finish before it reports the file
// busy.
inline constexpr std::chrono::milliseconds kLockPatience{5000};

enum class OpenMode {
  // For a write: read and write access, or an error.
  ReadWrite,
  // For a read: read and write access, falling back to read-only so a read-only file can be viewed.
  ReadWriteOrReadOnly,
  // For writing into a file that must already be there, after comparing it with what was read.
  ReadWriteExisting,
  // For looking at a file without any effect on it, not even creating it.
  ReadOnlyExisting,
};

// What each mode asks of the operating system.
struct OpenRules {
  bool creates;
  bool writes;
  bool fallsBackToReadOnly;
};
[[nodiscard]] constexpr OpenRules RulesOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadWrite:
      return {.creates = true, .writes = true, .fallsBackToReadOnly = false};
    case OpenMode::ReadWriteOrReadOnly:
      return {.creates = true, .writes = true, .fallsBackToReadOnly = true};
    case OpenMode::ReadWriteExisting:
      return {.creates = false, .writes = true, .fallsBackToReadOnly = false};
    case OpenMode::ReadOnlyExisting:
      return {.creates = false, .writes = false, .fallsBackToReadOnly = false};
  }
  return {};
}

// Opens without truncating, by the rules of mode. A mode that creates makes a missing file empty
// and never follows a dangling link to do so. Anything but a regular file (a link to one is
// followed) is refused before a byte is read or written, so a FIFO or a device can never hang the
// program, feed it, or be written to.
[[nodiscard]] std::unique_ptr<RecordFile> OpenRecordFile(const std::filesystem::path& path,
                                                         OpenMode mode);

// The record rules over any RecordFile: five reads in ascending record order, nothing else.
[[nodiscard]] SettingsValues ReadSettingsFrom(RecordFile& file);

// One record's value; bytes past the end of the file read as 0, so a record partly past it keeps
// the byte it has as its low byte.
[[nodiscard]] std::int16_t ReadRecordFrom(RecordFile& file, int record);

// A value for one of the five records the editor uses.
struct RecordValue {
  int record;
  std::int16_t value;
};
[[nodiscard]] std::vector<RecordValue> RecordValuesOf(const SettingsValues& values);

// Looks at the file once the lock is held and says whether to write; the Save check.
using WriteCheck = std::function<bool(RecordFile& file)>;

// The one way anything is written, whole or not at all. It takes the lock (waiting up to
// kLockPatience, then failing as busy, naming path), runs check if given (false: nothing is
// written, and it returns false), reads the records' present bytes, then, with the signals that
// would end the process held, grows a short file to its new length first (filling any gap with
// zeros) and writes the records in ascending order, the last value given for a record winning.
// If a write fails midway, the records written get their old bytes back and the length is
// restored before the failure is thrown; the report says so if that fails too. Then it flushes.
// The lock is held until file is closed. Throws std::invalid_argument, before anything is done,
// for a record other than the five.
bool WriteRecordsWhole(RecordFile& file, const std::filesystem::path& path,
                       std::span<const RecordValue> records, const WriteCheck& check = nullptr);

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
// Writes through WriteRecordsWhole.
void WriteRecords(const std::filesystem::path& path, std::span<const RecordValue> records,
                  const RecordFileOpener& open = OpenRecordFile);

}  // namespace settings_file
