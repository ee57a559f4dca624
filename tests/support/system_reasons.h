#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#ifdef _WIN32
#include "platform/windows/wide_text.h"
#endif

namespace test_support {

// The operating system's own words for a missing file, and for a missing folder on the way to it.
#ifdef _WIN32
inline const std::string kNoSuchFile = platform::SystemErrorText(ERROR_FILE_NOT_FOUND);
inline const std::string kNoSuchFolder = platform::SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
inline const std::string kNoSuchFile = "No such file or directory";
inline const std::string kNoSuchFolder = "No such file or directory";
#endif

}  // namespace test_support
