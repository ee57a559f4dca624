#include "settings_file/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "settings_file/file_error.h"

namespace settings_file {

namespace {

using errors::ErrorCode;

ErrorCode CodeForErrno(int error, const std::filesystem::path& path) {
  switch (error) {
    case ENOENT:
      return ParentFolderExists(path) ? ErrorCode::FileNotFound : ErrorCode::PathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return ErrorCode::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return ErrorCode::DiskFull;
    default:
      return ErrorCode::DeviceIoError;
  }
}

[[noreturn]] void ThrowErrno(int error, const std::filesystem::path& path) {
  throw FileError(CodeForErrno(error, path), path, std::generic_category().message(error));
}

int OpenFd(const char* path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes a descriptor when it goes, unless it was handed on.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : m_fd(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
  }
  [[nodiscard]] int Get() const { return m_fd; }
  [[nodiscard]] int Release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

bool IsAccessRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

// Added when the file's own permissions let this user read it but not write it.
constexpr std::string_view kReadOnlyForThisUser =
    "it is read-only for this user; its owner can make it writable with chmod u+w";

// What stands at the path, found without opening it for data, so that no device's open routine
// runs and no FIFO waits: a descriptor of it alone (O_PATH), or, where creates allows, one for
// reading and writing of the empty file just made. O_EXCL on creation never follows a symbolic
// link, so a dangling link is reported instead of creating a stray file at its target.
struct Found {
  int fd;
  bool created;
};
Found Find(const std::filesystem::path& path, bool creates) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = OpenFd(path.c_str(), O_PATH);
    if (fd >= 0 || errno != ENOENT || !creates) {
      return {fd, false};
    }
    struct stat link = {};
    if (::lstat(path.c_str(), &link) == 0) {
      errno = ENOENT;
      return {-1, false};
    }
    const int created = OpenFd(path.c_str(), O_RDWR | O_CREAT | O_EXCL);
    if (created >= 0 || errno != EEXIST) {
      return {created, created >= 0};
    }
  }
  return {-1, false};
}

// Opens for data the very file that found names, through the system's own link to it, so that
// nothing put at the path since can be opened instead. Without /proc mounted, the path is opened
// again and must still be that file.
int Reopen(int found, const std::filesystem::path& path, int access) {
  const std::string link = "/proc/self/fd/" + std::to_string(found);
  const int fd = OpenFd(link.c_str(), access);
  if (fd >= 0 || errno != ENOENT) {
    return fd;
  }
  struct stat wanted = {};
  struct stat got = {};
  const int again = OpenFd(path.c_str(), access | O_NOCTTY);
  if (again < 0) {
    return again;
  }
  if (::fstat(found, &wanted) != 0 || ::fstat(again, &got) != 0 || wanted.st_dev != got.st_dev ||
      wanted.st_ino != got.st_ino) {
    ::close(again);
    errno = ENOENT;
    return -1;
  }
  return again;
}

struct FileStatus {
  mode_t type;
  std::uint64_t length;
};

// The type and length of the open file, and nothing more: asking for the times too, as fstat
// does, makes Linux give the next write a fine-grained timestamp, and then that write's fsync must
// commit the inode to the journal, which makes a Save a third slower.
FileStatus StatusOf(int fd, const std::filesystem::path& path) {
#ifdef STATX_TYPE
  struct statx asked = {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &asked) == 0) {
    return {asked.stx_mode, asked.stx_size};
  }
  // A kernel or sandbox without statx: fstat tells the same, only more slowly.
#endif
  struct stat status = {};
  if (::fstat(fd, &status) != 0) {
    ThrowErrno(errno, path);
  }
  return {status.st_mode, static_cast<std::uint64_t>(status.st_size)};
}

class PosixRecordFile final : public RecordFile {
 public:
  PosixRecordFile(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;
  ~PosixRecordFile() override {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
  }

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t got = ::pread(m_fd, buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        ThrowErrno(errno, m_path);
      }
      if (got == 0) {
        break;
      }
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
      if (put < 0) {
        if (errno == EINTR) {
          continue;
        }
        ThrowErrno(errno, m_path);
      }
      if (put == 0) {
        throw FileError(ErrorCode::DeviceIoError, m_path, "the system wrote nothing");
      }
      done += static_cast<std::size_t>(put);
    }
  }

  void Flush() override {
    // EINVAL: a special file such as a character device has nothing to synchronise.
    if (::fsync(m_fd) != 0 && errno != EINVAL) {
      ThrowErrno(errno, m_path);
    }
  }

  std::uint64_t Length() override { return StatusOf(m_fd, m_path).length; }

  void SetLength(std::uint64_t length) override {
    const auto end = static_cast<off_t>(length);
    const std::uint64_t present = Length();
    if (length > present) {
      // The new bytes are reserved, not left as a hole a later write might find no room for.
      const int error = ::posix_fallocate(m_fd, static_cast<off_t>(present),
                                          static_cast<off_t>(length - present));
      if (error == 0) {
        return;
      }
      if (error != EOPNOTSUPP && error != EINVAL) {
        ThrowErrno(error, m_path);
      }
    }
    while (::ftruncate(m_fd, end) != 0) {
      if (errno != EINTR) {
        ThrowErrno(errno, m_path);
      }
    }
  }

  bool TryLock() override { return TryLockAs(F_WRLCK); }
  bool TryReadLock() override { return TryLockAs(F_RDLCK); }

  void Close() override {
    const int fd = m_fd;
    m_fd = -1;
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) {
      ThrowErrno(errno, m_path);
    }
  }

 private:
  bool TryLockAs(short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(kLockOffset);
    lock.l_len = 1;
    // An open file description's own lock, which no other open or close in the process releases.
    int command = F_OFD_SETLK;
    while (::fcntl(m_fd, command, &lock) != 0) {
      if (errno == EAGAIN || errno == EACCES) {
        return false;
      }
      if (errno == EINVAL && command == F_OFD_SETLK) {
        command = F_SETLK;  // a kernel older than 3.15
      } else if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
        return true;  // a file system without locks: nothing to take turns by
      } else if (errno != EINTR) {
        ThrowErrno(errno, m_path);
      }
    }
    return true;
  }

  int m_fd;
  std::filesystem::path m_path;
};

}  // namespace

std::unique_ptr<RecordFile> OpenRecordFile(const std::filesystem::path& path, OpenMode mode) {
  const OpenRules rules = RulesOf(mode);
  Found found = Find(path, rules.creates);
  // Read-only access creates nothing, so a missing file in a read-only folder is not found.
  if (found.fd < 0 && rules.fallsBackToReadOnly && IsAccessRefusal(errno)) {
    found = Find(path, false);
  }
  if (found.fd < 0) {
    ThrowErrno(errno, path);
  }
  OwnedFd what(found.fd);
  const mode_t type = StatusOf(what.Get(), path).type;
  if (S_ISDIR(type)) {
    throw FileError(ErrorCode::NotAFile, path, kIsAFolder);
  }
  if (!S_ISREG(type)) {
    throw FileError(ErrorCode::DeviceIoError, path, "Not a regular file");
  }
  if (found.created) {
    return std::make_unique<PosixRecordFile>(what.Release(), path);
  }
  int fd = Reopen(what.Get(), path, rules.writes ? O_RDWR : O_RDONLY);
  if (fd < 0 && rules.fallsBackToReadOnly && IsAccessRefusal(errno)) {
    fd = Reopen(what.Get(), path, O_RDONLY);
  }
  if (fd < 0 && rules.writes && errno == EACCES) {
    // Refused a write: if this user may still read it, the file's permissions make it read-only.
    const OwnedFd reading(Reopen(what.Get(), path, O_RDONLY));
    if (reading.Get() >= 0) {
      throw FileError(ErrorCode::PermissionDenied, path, kReadOnlyForThisUser);
    }
    errno = EACCES;
  }
  if (fd < 0) {
    ThrowErrno(errno, path);
  }
  return std::make_unique<PosixRecordFile>(fd, path);
}

}  // namespace settings_file
