#include "cli/standard_streams.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide_text.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <system_error>
#endif

namespace cli {

namespace {

#ifdef _WIN32
std::optional<std::string> WriteAll(DWORD which, std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    return platform::SystemErrorText(ERROR_INVALID_HANDLE);
  }
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    // A console shows UTF-16, whatever its code page.
    const std::wstring wide = platform::Wide(text);
    DWORD written = 0;
    if (::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ==
        0) {
      return platform::SystemErrorText(::GetLastError());
    }
    return std::nullopt;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0) {
      return platform::SystemErrorText(::GetLastError());
    }
    if (written == 0) {
      return platform::SystemErrorText(ERROR_WRITE_FAULT);
    }
    text.remove_prefix(written);
  }
  return std::nullopt;
}
#else
// Which standard streams were closed when the program started; the null device stands in their
// place.
std::array<bool, 3> g_closedAtStart{};

// A write to a pipe that nobody reads fails with EPIPE instead of ending the process: SIGPIPE is
// blocked meanwhile and the one such a write raises is taken back.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    ::sigemptyset(&m_pipe);
    ::sigaddset(&m_pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
  ~PipeSignalHeld() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }

  void TakeBackTheSignalRaised() {
    if (::sigismember(&m_before, SIGPIPE) == 0) {
      const timespec none{};
      while (::sigtimedwait(&m_pipe, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
  }

 private:
  sigset_t m_pipe{};
  sigset_t m_before{};
};

std::optional<std::string> WriteAll(int fd, std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  if (g_closedAtStart.at(static_cast<std::size_t>(fd))) {
    return std::generic_category().message(EBADF);
  }
  PipeSignalHeld held;
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0) {
      const int error = errno;
      if (error == EPIPE) {
        held.TakeBackTheSignalRaised();
      }
      return std::generic_category().message(error);
    }
    if (written == 0) {
      return std::generic_category().message(EIO);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}
#endif

}  // namespace

#ifdef _WIN32
std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STD_OUTPUT_HANDLE, text);
}
std::optional<std::string> WriteStandardError(std::string_view text) {
  return WriteAll(STD_ERROR_HANDLE, text);
}
bool OpenMissingStandardStreams() { return true; }
#else
std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STDOUT_FILENO, text);
}
std::optional<std::string> WriteStandardError(std::string_view text) {
  return WriteAll(STDERR_FILENO, text);
}

bool OpenMissingStandardStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    // The lowest free descriptor, which is this one: those below it are open by now.
    if (::open("/dev/null", O_RDWR) != stream) {
      return false;
    }
    g_closedAtStart.at(static_cast<std::size_t>(stream)) = true;
  }
  return true;
}
#endif

}  // namespace cli
