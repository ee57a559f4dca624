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
};

// Opens without truncating; a path that names no file creates an empty one. A read refuses
// anything but a regular file, so a FIFO or a device can never hang or feed the editor.
[[nodiscard]] std::unique_ptr<RecordFile> OpenRecordFile(const std::filesystem::path& path,
                                                         OpenMode mode);

// The record rules over any RecordFile: five transfers in ascending record order, nothing else.
[[nodiscard]] SettingsValues ReadSettingsFrom(RecordFile& file);
void WriteSettingsTo(RecordFile& file, const SettingsValues& values);

// How ReadSettings and WriteSettings reach a file: OpenRecordFile, or in a test one that fails on
// purpose at a chosen step.
using RecordFileOpener =
    std::function<std::unique_ptr<RecordFile>(const std::filesystem::path& path, OpenMode mode)>;
[[nodiscard]] SettingsValues ReadSettings(const std::filesystem::path& path,
                                          const RecordFileOpener& open);
void WriteSettings(const std::filesystem::path& path, const SettingsValues& values,
                   const RecordFileOpener& open);

}  // namespace settings_file
