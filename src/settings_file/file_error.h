#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"

namespace settings_file {

using errors::PathText;
using errors::QuotedFileName;

// The reason given, on every system, when a folder stands where the settings file was to be.
inline constexpr std::string_view kIsAFolder = "it is a folder, not a file";

// The failure on the file opened for the path named, with the OS's reason (errors::FileFault).
[[nodiscard]] errors::RunTimeError FileError(errors::ErrorCode code,
                                             const std::filesystem::path& opened,
                                             const std::filesystem::path& named,
                                             std::string_view reason);
// FileError for a file opened by the name it was given.
[[nodiscard]] errors::RunTimeError FileError(errors::ErrorCode code,
                                             const std::filesystem::path& path,
                                             std::string_view reason);

// Whether the folder that would hold path exists: tells "File not found" from "Path not found".
[[nodiscard]] bool ParentFolderExists(const std::filesystem::path& path);

}  // namespace settings_file
