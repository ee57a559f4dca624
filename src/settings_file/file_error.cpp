#include "settings_file/file_error.h"

#include <algorithm>
#include <system_error>

namespace settings_file {

namespace {

// Whether the system's reason says no more than the error's description: nothing, or the same
// words in any case, with or without a full stop.
bool SaysOnlyTheDescription(errors::ErrorCode code, std::string_view reason) {
  if (reason.empty()) {
    return true;
  }
  if (reason.ends_with('.')) {
    reason.remove_suffix(1);
  }
  const std::string_view description = errors::Describe(code).description;
  const auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(reason.begin(), reason.end(), description.begin(), description.end(),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

std::string QuotedPath(const std::filesystem::path& path) {
  return "\"" + errors::Printable(PathText(path)) + "\"";
}

}  // namespace

std::string QuotedFileName(const std::filesystem::path& opened,
                           const std::filesystem::path& named) {
  if (opened == named) {
    return QuotedPath(named);
  }
  return QuotedPath(opened) + " (Windows' copy of " + QuotedPath(named) + ")";
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

errors::RunTimeError FileError(errors::ErrorCode code, const std::filesystem::path& path,
                               std::string_view reason) {
  return FileError(code, path, path, reason);
}

errors::RunTimeError FileError(errors::ErrorCode code, const std::filesystem::path& opened,
                               const std::filesystem::path& named, std::string_view reason) {
  std::string detail = QuotedFileName(opened, named);
  if (!SaysOnlyTheDescription(code, reason)) {
    detail.append(": ").append(reason);
  }
  return {code, detail};
}

std::string ReasonGiven(const errors::RunTimeError& error, const std::filesystem::path& opened,
                        const std::filesystem::path& named) {
  const std::string quoted = QuotedFileName(opened, named);
  const std::string& detail = error.Detail();
  if (detail == quoted) {
    return std::string(error.Description());
  }
  if (detail.starts_with(quoted + ": ")) {
    return detail.substr(quoted.size() + 2);
  }
  return detail;
}

bool ParentFolderExists(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::absolute(path, ignored).parent_path();
  return std::filesystem::is_directory(parent, ignored);
}

}  // namespace settings_file
