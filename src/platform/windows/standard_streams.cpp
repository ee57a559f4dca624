#include "cli/standard_streams.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace cli {

namespace {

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

}  // namespace

std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STD_OUTPUT_HANDLE, text);
}

std::optional<std::string> WriteStandardError(std::string_view text) {
  return WriteAll(STD_ERROR_HANDLE, text);
}

// A handle can never take a standard stream's place.
bool OpenMissingStandardStreams() { return true; }

}  // namespace cli
