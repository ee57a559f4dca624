#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <string_view>

#ifdef _WIN32
#include "errors/run_time_error.h"
#include "platform/windows/wide_text.h"
#endif

namespace test_support {

#ifdef _WIN32
// The system's words for error as a report gives them: none where they say only its description,
// as Wine's for a missing file do.
inline std::string ReportedReason(DWORD error, std::string_view description) {
  const std::string text = platform::SystemErrorText(error);
  return errors::SameIgnoringAsciiCase(text, description) ? std::string() : text;
}
#endif

// The operating system's own words for a missing file, and for a missing folder on the way to it,
// as a report gives them.
#ifdef _WIN32
inline const std::string kNoSuchFile = ReportedReason(ERROR_FILE_NOT_FOUND, "File not found");
inline const std::string kNoSuchFolder = ReportedReason(ERROR_PATH_NOT_FOUND, "Path not found");
#else
inline const std::string kNoSuchFile = "No such file or directory";
inline const std::string kNoSuchFolder = "No such file or directory";
#endif

}  // namespace test_support
