#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "settings_file/file_error.h"
#include "settings_file/record_file.h"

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

int OpenFd(const std::filesystem::path& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool IsAccessRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

// Opens for reading and writing, creating a missing file. O_EXCL on creation never follows a
// symbolic link, so a dangling link is reported instead of creating a stray file at its target.
int OpenReadWrite(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = OpenFd(path, O_RDWR);
    if (fd >= 0 || errno != ENOENT) {
      return fd;
    }
    struct stat link = {};
    if (::lstat(path.c_str(), &link) == 0) {
      errno = ENOENT;
      return -1;
    }
    const int created = OpenFd(path, O_RDWR | O_CREAT | O_EXCL);
    if (created >= 0 || errno != EEXIST) {
      return created;
    }
  }
  return -1;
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
  int fd = -1;
  if (!rules.writes) {
    fd = OpenFd(path, O_RDONLY);
  } else if (rules.creates) {
    fd = OpenReadWrite(path);
  } else {
    fd = OpenFd(path, O_RDWR);
  }
  if (fd < 0 && rules.fallsBackToReadOnly && IsAccessRefusal(errno)) {
    fd = OpenFd(path, O_RDONLY);
  }
  if (fd < 0) {
    ThrowErrno(errno, path);
  }
  auto file = std::make_unique<PosixRecordFile>(fd, path);
  const mode_t type = StatusOf(fd, path).type;
  if (S_ISDIR(type)) {
    ThrowErrno(EISDIR, path);
  }
  if (!S_ISREG(type)) {
    throw FileError(ErrorCode::DeviceIoError, path, "Not a regular file");
  }
  return file;
}

}  // namespace settings_file
