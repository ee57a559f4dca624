#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

namespace settings_file {

// How a file is opened, named for what is done with it.
enum class OpenMode {
  // Read, creating a missing file empty; asks for write access too, falling back to read-only so
  // a read-only file can still be read.
  ReadOrCreate,
  // Write, creating a missing file empty: read and write access or an error.
  WriteOrCreate,
  // Write a file that must already be there: read and write access or an error.
  WriteExisting,
  // Read a file that must already be there, with no effect on it at all.
  ReadExisting,
};

// What each mode asks of the operating system, and which lock a settings file opened by it takes.
struct OpenRules {
  bool creates;
  bool writes;
  bool fallsBackToReadOnly;
  bool locksForWriting;
};
[[nodiscard]] constexpr OpenRules RulesOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadOrCreate:
      return {
          .creates = true, .writes = true, .fallsBackToReadOnly = true, .locksForWriting = false};
    case OpenMode::WriteOrCreate:
      return {
          .creates = true, .writes = true, .fallsBackToReadOnly = false, .locksForWriting = true};
    case OpenMode::WriteExisting:
      return {
          .creates = false, .writes = true, .fallsBackToReadOnly = false, .locksForWriting = true};
    case OpenMode::ReadExisting:
      return {.creates = false,
              .writes = false,
              .fallsBackToReadOnly = false,
              .locksForWriting = false};
  }
  return {};
}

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

  // The file's length in bytes.
  [[nodiscard]] virtual std::uint64_t Length() = 0;
  // Makes the file exactly length bytes long. Growing reserves the room on the disk, so the writes
  // into it cannot then fail for lack of space or a file-size limit; the new bytes read as 0.
  virtual void SetLength(std::uint64_t length) = 0;
  // Takes, without waiting, the lock that copies of this program take turns by, for writing: true
  // once held (or where the file system keeps no locks), false while another holds it, or holds
  // any lock over that byte. It covers only a byte far past any real end of file, so it never
  // blocks the game, which knows nothing of it.
  [[nodiscard]] virtual bool TryLock() = 0;
  // The same lock shared for reading: taken at once beside other readers, never beside a writer.
  [[nodiscard]] virtual bool TryReadLock() = 0;

  // The file opened for the path named, which reports name: named itself, or on Windows the copy
  // the game reads in its place (settings_file/virtual_store.h).
  [[nodiscard]] virtual std::filesystem::path OpenedPath(const std::filesystem::path& named) const {
    return named;
  }
};

// The byte the lock covers; locks there are allowed past the end of the file on every system.
inline constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62U;

// Opens without truncating, by the rules of mode. A mode that creates makes a missing file empty
// and never follows a dangling link to do so. Anything but a regular file (a link to one is
// followed), and on Linux a file of the kernel's own interfaces (proc, sysfs and the like), is
// refused before it is opened for data, so a FIFO or a device can never hang the program, feed
// it, or be written to. On Windows, for a file in a folder Windows virtualizes, the
// copy the game reads is opened where one exists (settings_file/virtual_store.h).
[[nodiscard]] std::unique_ptr<RecordFile> OpenRecordFile(const std::filesystem::path& path,
                                                         OpenMode mode);

// On Linux, the ways of opening for data the very file that was checked, best first: one call that
// opens nothing but a regular file (openat2 with OPENAT2_REGULAR); the handle checked, opened again
// through /proc/self/fd; or, with neither, the name opened in its folder without following a link
// (every link followed by the program itself) and compared with the handle checked.
// OpenRecordFile takes the best the system offers.
enum class CheckedOpen { OneCall, ThroughProc, ByFolder };
// OpenRecordFile that takes way first, and only the ways after it where way cannot be taken: so
// that each way is tested wherever the system offers it. Linux only.
[[nodiscard]] std::unique_ptr<RecordFile> OpenRecordFileBy(CheckedOpen way,
                                                           const std::filesystem::path& path,
                                                           OpenMode mode);
// Whether this system offers way; ByFolder it always does. Linux only.
[[nodiscard]] bool Offers(CheckedOpen way);

// How a settings file reaches the operating system: OpenRecordFile, or in a test one that fails on
// purpose at a chosen step.
using RecordFileOpener =
    std::function<std::unique_ptr<RecordFile>(const std::filesystem::path& path, OpenMode mode)>;

}  // namespace settings_file
