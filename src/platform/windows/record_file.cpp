#include "settings_file/record_file.h"

#include <windows.h>

#include <limits>
#include <string_view>

#include "platform/windows/wide_text.h"
#include "settings_file/file_error.h"
#include "settings_file/virtual_store.h"

namespace settings_file {

namespace {

using errors::ErrorCode;

ErrorCode CodeForError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ErrorCode::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
      return ErrorCode::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorCode::PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorCode::DiskFull;
    default:
      return ErrorCode::DeviceIoError;
  }
}

std::string Reason(DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    return "locked by another program";
  }
  return platform::SystemErrorText(error);
}

// The file opened, and the name it was opened by: the same, or the copy the game reads in its
// place, which reports then say it is.
struct FileNames {
  std::filesystem::path opened;
  std::filesystem::path named;
};

[[noreturn]] void ThrowError(DWORD error, const FileNames& file) {
  throw FileError(CodeForError(error), file.opened, file.named, Reason(error));
}

bool HasAttribute(const std::filesystem::path& path, DWORD attribute) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

// Added when the file's read-only attribute refuses a write.
constexpr std::string_view kReadOnlyForThisUser =
    "it is read-only for this user; to make it writable, clear \"Read-only\" in the file's "
    "Properties";

// Shared for reading, writing and deleting, so the game can keep the file open meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle to what stands at the path that can only ask what it is: no device is opened for data
// through it, so a disk, a port or a console does nothing and gives nothing.
HANDLE OpenToAsk(const std::filesystem::path& path, DWORD disposition) {
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file on a file system: GetFileType says FILE_TYPE_DISK for a disk or a volume as well, but
// only a file has the index and attributes GetFileInformationByHandle asks its file system for.
// Whatever cannot say what it is, is no file either.
bool IsRegularFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  return ::GetFileType(handle) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(handle, &information) != 0 &&
         (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { ::CloseHandle(m_handle); }
  [[nodiscard]] HANDLE Get() const { return m_handle; }

 private:
  HANDLE m_handle;
};

// The offset of a transfer, for ReadFile and WriteFile on a handle opened without
// FILE_FLAG_OVERLAPPED.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32U);
  return overlapped;
}

DWORD Chunk(std::size_t remaining) {
  constexpr std::size_t kLargest = std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(remaining < kLargest ? remaining : kLargest);
}

class WindowsRecordFile final : public RecordFile {
 public:
  WindowsRecordFile(HANDLE handle, FileNames names) : m_handle(handle), m_names(std::move(names)) {}
  WindowsRecordFile(const WindowsRecordFile&) = delete;
  WindowsRecordFile& operator=(const WindowsRecordFile&) = delete;
  ~WindowsRecordFile() override {
    if (m_handle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(m_handle);
    }
  }

  [[nodiscard]] std::filesystem::path OpenedPath(const std::filesystem::path&) const override {
    return m_names.opened;
  }

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      OVERLAPPED at = At(offset + done);
      DWORD got = 0;
      if (::ReadFile(m_handle, buffer.data() + done, Chunk(buffer.size() - done), &got, &at) == 0) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) {
          break;
        }
        ThrowError(error, m_names);
      }
      if (got == 0) {
        break;
      }
      done += got;
    }
    return done;
  }

  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED at = At(offset + done);
      DWORD put = 0;
      if (::WriteFile(m_handle, bytes.data() + done, Chunk(bytes.size() - done), &put, &at) == 0) {
        ThrowError(::GetLastError(), m_names);
      }
      if (put == 0) {
        throw FileError(ErrorCode::DeviceIoError, m_names.opened, m_names.named,
                        "the system wrote nothing");
      }
      done += put;
    }
  }

  void Flush() override {
    if (::FlushFileBuffers(m_handle) == 0) {
      ThrowError(::GetLastError(), m_names);
    }
  }

  void Close() override {
    const HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    if (m_locked) {
      // Closing releases it too, but only when the system gets round to it.
      OVERLAPPED at = At(kLockOffset);
      ::UnlockFileEx(handle, 0, 1, 0, &at);
      m_locked = false;
    }
    if (::CloseHandle(handle) == 0) {
      ThrowError(::GetLastError(), m_names);
    }
  }

  std::uint64_t Length() override {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(m_handle, &size) == 0) {
      ThrowError(::GetLastError(), m_names);
    }
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void SetLength(std::uint64_t length) override {
    // A file that is not sparse gets its new clusters allocated at once, zeros to read.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (::SetFileInformationByHandle(m_handle, FileEndOfFileInfo, &end, sizeof(end)) == 0) {
      ThrowError(::GetLastError(), m_names);
    }
  }

  bool TryLock() override { return TryLockWith(LOCKFILE_EXCLUSIVE_LOCK); }
  bool TryReadLock() override { return TryLockWith(0); }

 private:
  bool TryLockWith(DWORD kind) {
    // Byte-range locks are mandatory here: far past the end of the file, the game never meets it.
    OVERLAPPED at = At(kLockOffset);
    if (::LockFileEx(m_handle, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0) {
      m_locked = true;
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      return false;
    }
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
      return true;  // a file system without locks: nothing to take turns by
    }
    ThrowError(error, m_names);
  }

  HANDLE m_handle;
  FileNames m_names;
  bool m_locked = false;
};

}  // namespace

std::unique_ptr<RecordFile> OpenRecordFile(const std::filesystem::path& named, OpenMode mode) {
  const FileInUse inUse = FileTheGameReads(named);
  if (inUse.device) {
    throw FileError(ErrorCode::DeviceIoError, named, "Not a regular file");
  }
  const FileNames names{inUse.path, named};
  const std::filesystem::path& path = inUse.path;
  const OpenRules rules = RulesOf(mode);
  const auto throwRefusal = [&](DWORD error) {
    // Only a refused write is the administrators' to allow; Load has already fallen back to
    // reading.
    if (error == ERROR_ACCESS_DENIED && inUse.administratorsOnly && rules.writes &&
        !rules.fallsBackToReadOnly) {
      throw FileError(CodeForError(error), path,
                      Reason(error) + "; " + std::string(kOnlyAdministratorsMayChange));
    }
    if (error == ERROR_ACCESS_DENIED && rules.writes &&
        HasAttribute(path, FILE_ATTRIBUTE_READONLY)) {
      throw FileError(CodeForError(error), path, named, kReadOnlyForThisUser);
    }
    ThrowError(error, names);
  };
  // OPEN_ALWAYS creates a missing file empty and never truncates an existing one.
  HANDLE asking = OpenToAsk(path, rules.creates ? OPEN_ALWAYS : OPEN_EXISTING);
  DWORD error = asking == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  // Windows refuses a folder as access denied; it is no file to edit at all.
  if (error == ERROR_ACCESS_DENIED && HasAttribute(path, FILE_ATTRIBUTE_DIRECTORY)) {
    throw FileError(ErrorCode::NotAFile, path, named, kIsAFolder);
  }
  if (asking == INVALID_HANDLE_VALUE && rules.fallsBackToReadOnly && error == ERROR_ACCESS_DENIED) {
    // Read-only access creates nothing, so a missing file in a read-only folder is not found.
    asking = OpenToAsk(path, OPEN_EXISTING);
    error = asking == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  }
  if (asking == INVALID_HANDLE_VALUE) {
    throwRefusal(error);
  }
  const OwnedHandle what(asking);
  if (!IsRegularFile(what.Get())) {
    throw FileError(ErrorCode::DeviceIoError, path, named, "Not a regular file");
  }
  // The very file asked about, for data; nothing put at the path since can take its place.
  HANDLE handle = ::ReOpenFile(
      what.Get(), rules.writes ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, kShareAll, 0);
  error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  if (handle == INVALID_HANDLE_VALUE && rules.fallsBackToReadOnly && error == ERROR_ACCESS_DENIED) {
    handle = ::ReOpenFile(what.Get(), GENERIC_READ, kShareAll, 0);
    error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    throwRefusal(error);
  }
  return std::make_unique<WindowsRecordFile>(handle, names);
}

}  // namespace settings_file
