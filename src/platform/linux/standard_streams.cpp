#include "cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <system_error>

namespace cli {

namespace {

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

}  // namespace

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

}  // namespace cli
