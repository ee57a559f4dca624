#include "cli/standard_streams.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide_text.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace cli {

namespace {

#ifdef _WIN32
bool WriteAll(DWORD which, std::string_view text) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    return text.empty();
  }
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    // A console shows UTF-16, whatever its code page.
    const std::wstring wide = platform::Wide(text);
    DWORD written = 0;
    return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                           nullptr) != 0;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}
#else
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}
#endif

}  // namespace

#ifdef _WIN32
bool WriteStandardOutput(std::string_view text) { return WriteAll(STD_OUTPUT_HANDLE, text); }
bool WriteStandardError(std::string_view text) { return WriteAll(STD_ERROR_HANDLE, text); }
bool OpenMissingStandardStreams() { return true; }
#else
bool WriteStandardOutput(std::string_view text) { return WriteAll(STDOUT_FILENO, text); }
bool WriteStandardError(std::string_view text) { return WriteAll(STDERR_FILENO, text); }

bool OpenMissingStandardStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    // The lowest free descriptor, which is this one: those below it are open by now.
    if (::open("/dev/null", O_RDWR) != stream) {
      return false;
    }
  }
  return true;
}
#endif

}  // namespace cli
