#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"

namespace settings_file {

// The path as the user reads it, in UTF-8 whatever the locale.
[[nodiscard]] std::string PathText(const std::filesystem::path& path);

// The reason given, on every system, when a folder stands where the settings file was to be.
inline constexpr std::string_view kIsAFolder = "it is a folder, not a file";

// The file opened for the path named, as every report names it: its path quoted, escaped as
// Printable does, and where it is the copy Windows keeps in the named file's place, whose copy:
// "C:\Users\...\VirtualStore\...\settings.ini" (Windows' copy of "C:\Program Files\...").
[[nodiscard]] std::string QuotedFileName(const std::filesystem::path& opened,
                                         const std::filesystem::path& named);

// An error whose detail names the file (QuotedFileName), and then the OS's reason, unless that
// reason says no more than the error's description ("Permission denied" twice).
[[nodiscard]] errors::RunTimeError FileError(errors::ErrorCode code,
                                             const std::filesystem::path& opened,
                                             const std::filesystem::path& named,
                                             std::string_view reason);
// FileError for a file opened by the name it was given.
[[nodiscard]] errors::RunTimeError FileError(errors::ErrorCode code,
                                             const std::filesystem::path& path,
                                             std::string_view reason);
// What error says of why, beyond the file that FileError named first: the OS's reason, or the
// description where that said the same; a detail not made by FileError for that file, whole.
[[nodiscard]] std::string ReasonGiven(const errors::RunTimeError& error,
                                      const std::filesystem::path& opened,
                                      const std::filesystem::path& named);

// Whether the folder that would hold path exists: tells "File not found" from "Path not found".
[[nodiscard]] bool ParentFolderExists(const std::filesystem::path& path);

}  // namespace settings_file
