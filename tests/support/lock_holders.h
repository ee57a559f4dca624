#pragma once

#include <chrono>
#include <filesystem>

namespace test_support {

// A patience short enough that a busy case fails fast.
inline constexpr std::chrono::milliseconds kShortLockPatience{300};

// While one lives, the lock patience is its own rather than the program's.
class ScopedLockPatience {
 public:
  explicit ScopedLockPatience(std::chrono::milliseconds patience);
  ScopedLockPatience(const ScopedLockPatience&) = delete;
  ScopedLockPatience& operator=(const ScopedLockPatience&) = delete;
  ~ScopedLockPatience();
};

// Another program's lock over the whole file, as a game under Wine takes with LockFile: held by a
// process of its own on Linux, by a handle of its own on Windows, until this goes.
class WholeFileLock {
 public:
  explicit WholeFileLock(const std::filesystem::path& file);
  WholeFileLock(const WholeFileLock&) = delete;
  WholeFileLock& operator=(const WholeFileLock&) = delete;
  ~WholeFileLock();

  // Whether the lock was taken.
  [[nodiscard]] bool Held() const { return m_held; }

 private:
  bool m_held = false;
#ifdef _WIN32
  void* m_handle = nullptr;
#else
  int m_holder = -1;
  int m_release = -1;
#endif
};

}  // namespace test_support
