#include "support/lock_holders.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include <array>
#include <chrono>

#include "settings_file/record_rules.h"
#include "support/patience.h"

namespace test_support {

ScopedLockPatience::ScopedLockPatience(std::chrono::milliseconds patience) {
  settings_file::SetLockPatience(patience);
}

ScopedLockPatience::~ScopedLockPatience() {
  settings_file::SetLockPatience(settings_file::kLockPatience);
}

#ifdef _WIN32
WholeFileLock::WholeFileLock(const std::filesystem::path& file) {
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return;
  }
  m_handle = handle;
  OVERLAPPED start{};
  m_held = ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &start) != 0;
}

WholeFileLock::~WholeFileLock() {
  if (m_handle != nullptr) {
    ::CloseHandle(m_handle);
  }
}
#else
// The child takes a classic whole-file lock, says so with a byte, and holds it until its pipe
// closes.
WholeFileLock::WholeFileLock(const std::filesystem::path& file) {
  std::array<int, 2> told{-1, -1};
  std::array<int, 2> release{-1, -1};
  if (::pipe2(told.data(), O_CLOEXEC) != 0) {
    return;
  }
  if (::pipe2(release.data(), O_CLOEXEC) != 0) {
    ::close(told[0]);
    ::close(told[1]);
    return;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(told[0]);
    ::close(release[1]);
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &whole) != 0) {
      std::_Exit(1);
    }
    const char byte = 'l';
    if (::write(told[1], &byte, 1) != 1) {
      std::_Exit(1);
    }
    // Holds the lock until the parent closes its end, which ends this read.
    char ignored = 0;
    std::_Exit(::read(release[0], &ignored, 1) < 0 ? 1 : 0);
  }
  ::close(told[1]);
  ::close(release[0]);
  m_holder = child;
  m_release = release[1];
  pollfd ready{told[0], POLLIN, 0};
  char byte = 0;
  m_held = child > 0 && ::poll(&ready, 1, kPatienceMs) == 1 && ::read(told[0], &byte, 1) == 1;
  ::close(told[0]);
}

WholeFileLock::~WholeFileLock() {
  ::close(m_release);
  if (m_holder > 0) {
    int status = 0;
    ::waitpid(m_holder, &status, 0);
  }
}
#endif

}  // namespace test_support
