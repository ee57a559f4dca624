#include "settings_file/file_error.h"

#include <system_error>

namespace settings_file {

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

errors::RunTimeError FileError(errors::ErrorCode code, const std::filesystem::path& path,
                               std::string_view reason) {
  const std::string shown = errors::Printable(PathText(path));
  std::string detail;
  detail.reserve(shown.size() + reason.size() + 4);
  detail.append(1, '"').append(shown).append("\": ").append(reason);
  return {code, detail};
}

bool ParentFolderExists(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::absolute(path, ignored).parent_path();
  return std::filesystem::is_directory(parent, ignored);
}

}  // namespace settings_file
