#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"

namespace settings_file {

// The path as the user reads it, in UTF-8 whatever the locale.
[[nodiscard]] std::string PathText(const std::filesystem::path& path);

// An error that names the path, its control characters escaped, and the OS's reason.
[[nodiscard]] errors::RunTimeError FileError(errors::ErrorCode code,
                                             const std::filesystem::path& path,
                                             std::string_view reason);

// Whether the folder that would hold path exists: tells "File not found" from "Path not found".
[[nodiscard]] bool ParentFolderExists(const std::filesystem::path& path);

}  // namespace settings_file
