#include "settings_file/record_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>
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

int OpenFdAt(int folder, const char* name, int flags) {
  int fd = -1;
  do {
    fd = ::openat(folder, name, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenFd(const char* path, int flags) { return OpenFdAt(AT_FDCWD, path, flags); }

// Closes a descriptor when it goes, unless it was handed on.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : m_fd(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : m_fd(other.Release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      Reset(other.Release());
    }
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { Reset(-1); }
  [[nodiscard]] int Get() const { return m_fd; }
  [[nodiscard]] int Release() { return std::exchange(m_fd, -1); }

 private:
  void Reset(int fd) {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    m_fd = fd;
  }

  int m_fd;
};

bool IsAccessRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

// Where a way of opening cannot tell, the next one is taken.
constexpr int kTakeNextWay = -2;

[[noreturn]] void ThrowReplaced(const std::filesystem::path& path) {
  throw FileError(ErrorCode::DeviceIoError, path, "Replaced by another file while it was opened");
}

[[noreturn]] void ThrowNotRegular(const std::filesystem::path& path) {
  throw FileError(ErrorCode::DeviceIoError, path, "Not a regular file");
}

[[noreturn]] void ThrowFolder(const std::filesystem::path& path) {
  throw FileError(ErrorCode::NotAFile, path, kIsAFolder);
}

// Added when the file's own permissions let this user read it but not write it.
constexpr std::string_view kReadOnlyForThisUser =
    "it is read-only for this user; its owner can make it writable with chmod u+w";

// The file systems through which the kernel itself is read and driven: their files look regular
// but are no settings files, and opening one may already do something.
struct KernelInterface {
  unsigned long type;  // statfs's f_type
  const char* name;
};
constexpr std::array kKernelInterfaces{
    KernelInterface{0x9fa0, "proc"},           KernelInterface{0x62656572, "sysfs"},
    KernelInterface{0x64626720, "debugfs"},    KernelInterface{0x74726163, "tracefs"},
    KernelInterface{0x73636673, "securityfs"}, KernelInterface{0x62656570, "configfs"},
    KernelInterface{0x27e0eb, "cgroup"},       KernelInterface{0x63677270, "cgroup2"},
    KernelInterface{0xde5e81e4, "efivarfs"},   KernelInterface{0xcafe4a11, "bpf"},
};

struct FileStatus {
  mode_t type;
  std::uint64_t length;
  // Whether its file system lies on a device: numbered with a major other than 0, which the kernel
  // gives none of the file systems without one.
  bool onADevice;
};

// The type and length of the open file, and its file system's device, and nothing more: asking
// for the times too, as fstat does, makes Linux give the next write a fine-grained timestamp, and
// then that write's fsync must commit the inode to the journal, which makes a Save a third slower.
FileStatus StatusOf(int fd, const std::string& path) {
#ifdef STATX_TYPE
  struct statx asked = {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &asked) == 0) {
    return {asked.stx_mode, asked.stx_size, asked.stx_dev_major != 0};
  }
  // A kernel or sandbox without statx: fstat tells the same, only more slowly.
#endif
  struct stat status = {};
  if (::fstat(fd, &status) != 0) {
    ThrowErrno(errno, path);
  }
  return {status.st_mode, static_cast<std::uint64_t>(status.st_size), major(status.st_dev) != 0};
}

// Refuses, as it refuses a device, what lies on a file system of the kernel's: fd is a handle of
// it, or of a folder on the same mount, that was never opened for data, and status what StatusOf
// tells of it. None of them lies on a device, so one that does is known without statfs, which on
// ext4 sums counters of every CPU and costs twice what statx does.
void RefuseKernelInterface(int fd, const FileStatus& status, const std::filesystem::path& path) {
  if (status.onADevice) {
    return;
  }
  struct statfs system = {};
  if (::fstatfs(fd, &system) != 0) {
    ThrowErrno(errno, path);
  }
  for (const KernelInterface& interface : kKernelInterfaces) {
    if (static_cast<unsigned long>(system.f_type) == interface.type) {
      throw FileError(
          ErrorCode::DeviceIoError, path,
          std::string("A kernel interface (") + interface.name + "), not a settings file");
    }
  }
}

void RefuseKernelInterface(int fd, const std::filesystem::path& path) {
  RefuseKernelInterface(fd, StatusOf(fd, path.native()), path);
}

// Makes name in folder, empty, for reading and writing. O_EXCL never follows a symbolic link, so a
// dangling link is reported instead of creating a stray file at its target.
int CreateIn(int folder, const char* name) {
  struct stat link = {};
  if (::fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = ENOENT;
    return -1;
  }
  return OpenFdAt(folder, name, O_RDWR | O_CREAT | O_EXCL);
}

// What stands at the path, found without opening it for data, so that no device's open routine
// runs and no FIFO waits: a descriptor of it alone (O_PATH), or, where creates allows, one for
// reading and writing of the empty file just made.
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
    const int created = CreateIn(AT_FDCWD, path.c_str());
    if (created >= 0 || errno != EEXIST) {
      return {created, created >= 0};
    }
  }
  return {-1, false};
}

// The folder a path names its file in, and the file's name there; none where the path's last part
// names no file in a folder ("/", "a/", "a/.", ".."). Read from the text itself, as a
// std::filesystem::path made of each part costs more than the open it serves.
struct Named {
  std::string folder;
  std::string name;
};
std::optional<Named> NamedIn(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    return std::nullopt;
  }
  if (slash == std::string::npos) {
    return Named{".", std::move(name)};
  }
  return Named{slash == 0 ? "/" : path.substr(0, slash), std::move(name)};
}

OwnedFd OpenFolder(int from, const std::string& folder, const std::filesystem::path& path) {
  OwnedFd fd(OpenFdAt(from, folder.c_str(), O_PATH | O_DIRECTORY));
  if (fd.Get() < 0) {
    ThrowErrno(errno, path);
  }
  return fd;
}

// Opens in the access rules ask for, read-only where they allow it on a refusal. A write refused
// to a file this user may still read is reported as the file's permissions making it read-only.
template <typename Open>
int OpenForAccess(const OpenRules& rules, const std::filesystem::path& path, Open&& open) {
  int fd = open(rules.writes ? O_RDWR : O_RDONLY);
  if (fd < 0 && rules.fallsBackToReadOnly && IsAccessRefusal(errno)) {
    fd = open(O_RDONLY);
  }
  if (fd < 0 && rules.writes && errno == EACCES) {
    if (const OwnedFd reading(open(O_RDONLY)); reading.Get() >= 0) {
      throw FileError(ErrorCode::PermissionDenied, path, kReadOnlyForThisUser);
    }
    errno = EACCES;
  }
  return fd;
}

// Creating a missing file, where rules allow: its descriptor, or kTakeNextWay where something came
// there meanwhile. Read-only access creates nothing, so a missing file in a read-only folder is not
// found.
int CreateMissing(int folder, const std::string& name, const std::filesystem::path& path,
                  const OpenRules& rules) {
  if (!rules.creates) {
    ThrowErrno(ENOENT, path);
  }
  const int created = CreateIn(folder, name.c_str());
  if (created >= 0 || errno == EEXIST) {
    return created >= 0 ? created : kTakeNextWay;
  }
  ThrowErrno(rules.fallsBackToReadOnly && IsAccessRefusal(errno) ? ENOENT : errno, path);
}

std::atomic<bool> g_oneCallMissing{false};
std::atomic<bool> g_procMissing{false};

#ifdef OPENAT2_REGULAR
constexpr __u64 kOpenRegular = OPENAT2_REGULAR;
#else
constexpr __u64 kOpenRegular = __u64{1} << 32U;
#endif
#ifdef EFTYPE
constexpr int kNotRegularFile = EFTYPE;
#else
constexpr int kNotRegularFile = 134;
#endif

int OpenRegularAt(int folder, const char* name, int access) {
  open_how how = {};
  how.flags =
      static_cast<__u64>(static_cast<unsigned>(access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) |
      kOpenRegular;
  // The file must lie on the folder's own mount, whose type was checked.
  how.resolve = RESOLVE_NO_XDEV;
  long fd = -1;
  do {
    fd = ::syscall(SYS_openat2, folder, name, &how, sizeof how);
  } while (fd < 0 && errno == EINTR);
  return static_cast<int>(fd);
}

// The one call that opens nothing but a regular file (openat2 with OPENAT2_REGULAR: anything else
// is refused before its open routine runs), in the folder checked for a kernel interface.
int OpenInOneCall(const std::filesystem::path& path, const OpenRules& rules) {
  const std::optional<Named> named = NamedIn(path.native());
  if (!named) {
    return kTakeNextWay;
  }
  const OwnedFd folder = OpenFolder(AT_FDCWD, named->folder, path);
  RefuseKernelInterface(folder.Get(), path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = OpenForAccess(rules, path, [&](int access) {
      return OpenRegularAt(folder.Get(), named->name.c_str(), access);
    });
    if (fd >= 0) {
      return fd;
    }
    switch (errno) {
      case EINVAL:
      case E2BIG:
      case ENOSYS:
        // A kernel without the call or the flag.
        g_oneCallMissing = true;
        return kTakeNextWay;
      case EXDEV:
        // A link or a mount leads to another file system, which the folder's type does not tell.
        return kTakeNextWay;
      case ENOENT:
        if (const int created = CreateMissing(folder.Get(), named->name, path, rules);
            created != kTakeNextWay) {
          return created;
        }
        continue;
      default:
        if (errno != kNotRegularFile) {
          ThrowErrno(errno, path);
        }
        struct stat status = {};
        if (::fstatat(folder.Get(), named->name.c_str(), &status, 0) == 0 &&
            S_ISDIR(status.st_mode)) {
          ThrowFolder(path);
        }
        ThrowNotRegular(path);
    }
  }
  return kTakeNextWay;
}

// Refuses a handle never opened for data of anything but a regular file on a file system of files.
void RefuseAllButARegularFile(int fd, const std::filesystem::path& path) {
  const FileStatus status = StatusOf(fd, path.native());
  if (S_ISDIR(status.type)) {
    ThrowFolder(path);
  }
  if (!S_ISREG(status.type)) {
    ThrowNotRegular(path);
  }
  RefuseKernelInterface(fd, status, path);
}

// The file found by O_PATH and checked, opened for data through the system's own link to it, so
// that nothing put at the path since can be opened instead.
int ReopenThroughProc(const std::filesystem::path& path, const OpenRules& rules) {
  Found found = Find(path, rules.creates);
  if (found.fd < 0 && rules.fallsBackToReadOnly && IsAccessRefusal(errno)) {
    found = Find(path, false);
  }
  if (found.fd < 0) {
    ThrowErrno(errno, path);
  }
  OwnedFd what(found.fd);
  if (found.created) {
    RefuseKernelInterface(what.Get(), path);
    return what.Release();
  }
  RefuseAllButARegularFile(what.Get(), path);
  const std::string link = "/proc/self/fd/" + std::to_string(what.Get());
  const int fd =
      OpenForAccess(rules, path, [&](int access) { return OpenFd(link.c_str(), access); });
  if (fd < 0 && errno == ENOENT) {
    // No /proc mounted, as in many a container or chroot.
    g_procMissing = true;
    return kTakeNextWay;
  }
  if (fd < 0) {
    ThrowErrno(errno, path);
  }
  return fd;
}

bool SameFile(int a, int b) {
  struct stat first = {};
  struct stat second = {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// How many links a path may lead through, as the system's own limit.
constexpr int kMostLinks = 40;

// Without either of the others: the folder is opened once, every link is followed here, and the
// name is opened in its folder without following one (O_NOFOLLOW), then compared with the handle
// checked. A link changed meanwhile can lead to nothing but the file checked; only another file
// renamed into its place between the check and the open can be opened, and it is then refused.
int OpenByFolder(const std::filesystem::path& path, const OpenRules& rules) {
  std::optional<Named> named = NamedIn(path.native());
  if (!named) {
    const OwnedFd what(OpenFd(path.c_str(), O_PATH));
    if (what.Get() < 0) {
      ThrowErrno(errno, path);
    }
    RefuseAllButARegularFile(what.Get(), path);
    ThrowFolder(path);  // a path ending in a folder's name names a folder
  }
  OwnedFd folder = OpenFolder(AT_FDCWD, named->folder, path);
  // Only the name itself is created: a link that leads nowhere is not found.
  bool creates = rules.creates;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status = {};
    if (::fstatat(folder.Get(), named->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        ThrowErrno(errno, path);
      }
      RefuseKernelInterface(folder.Get(), path);
      const OpenRules asked{creates, rules.writes, rules.fallsBackToReadOnly,
                            rules.locksForWriting};
      if (const int created = CreateMissing(folder.Get(), named->name, path, asked);
          created != kTakeNextWay) {
        return created;
      }
      continue;
    }
    creates = false;
    if (S_ISLNK(status.st_mode)) {
      std::string target(PATH_MAX, '\0');
      const ssize_t length =
          ::readlinkat(folder.Get(), named->name.c_str(), target.data(), target.size());
      if (length < 0) {
        ThrowErrno(errno, path);
      }
      target.resize(static_cast<std::size_t>(length));
      named = NamedIn(target);
      if (!named) {
        ThrowFolder(path);
      }
      folder = OpenFolder(target.starts_with('/') ? AT_FDCWD : folder.Get(), named->folder, path);
      continue;
    }
    const OwnedFd checked(OpenFdAt(folder.Get(), named->name.c_str(), O_PATH | O_NOFOLLOW));
    if (checked.Get() < 0) {
      ThrowErrno(errno, path);
    }
    RefuseAllButARegularFile(checked.Get(), path);
    OwnedFd fd(OpenForAccess(rules, path, [&](int access) {
      return OpenFdAt(folder.Get(), named->name.c_str(), access | O_NOFOLLOW);
    }));
    if (fd.Get() < 0) {
      if (errno == ELOOP || errno == ENOENT) {
        ThrowReplaced(path);
      }
      ThrowErrno(errno, path);
    }
    if (!SameFile(fd.Get(), checked.Get())) {
      ThrowReplaced(path);
    }
    return fd.Release();
  }
  ThrowErrno(ELOOP, path);
}

class LinuxRecordFile final : public RecordFile {
 public:
  LinuxRecordFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  LinuxRecordFile(const LinuxRecordFile&) = delete;
  LinuxRecordFile& operator=(const LinuxRecordFile&) = delete;
  ~LinuxRecordFile() override {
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
    while (::fsync(m_fd) != 0 && errno != EINVAL) {
      if (errno != EINTR) {
        ThrowErrno(errno, m_path);
      }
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
  // Made a std::filesystem::path only for a report: copying one copies each of its parts.
  std::string m_path;
};

}  // namespace

std::unique_ptr<RecordFile> OpenRecordFileBy(CheckedOpen way, const std::filesystem::path& path,
                                             OpenMode mode) {
  const OpenRules rules = RulesOf(mode);
  int fd = kTakeNextWay;
  if (way == CheckedOpen::OneCall && !g_oneCallMissing) {
    fd = OpenInOneCall(path, rules);
  }
  if (fd == kTakeNextWay && way != CheckedOpen::ByFolder && !g_procMissing) {
    fd = ReopenThroughProc(path, rules);
  }
  if (fd == kTakeNextWay) {
    fd = OpenByFolder(path, rules);
  }
  return std::make_unique<LinuxRecordFile>(fd, path.native());
}

std::unique_ptr<RecordFile> OpenRecordFile(const std::filesystem::path& path, OpenMode mode) {
  return OpenRecordFileBy(CheckedOpen::OneCall, path, mode);
}

bool Offers(CheckedOpen way) {
  const OwnedFd root(OpenFd("/", O_PATH));
  switch (way) {
    case CheckedOpen::OneCall:
      // A folder is no regular file: only a kernel that knows the flag refuses it so.
      return OpenRegularAt(root.Get(), ".", O_RDONLY) < 0 && errno == kNotRegularFile;
    case CheckedOpen::ThroughProc: {
      const OwnedFd again(
          OpenFd(("/proc/self/fd/" + std::to_string(root.Get())).c_str(), O_RDONLY | O_DIRECTORY));
      return again.Get() >= 0;
    }
    case CheckedOpen::ByFolder:
      break;
  }
  return true;
}

}  // namespace settings_file
