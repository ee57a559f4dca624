#include "settings_file/file_error.h"

#include <system_error>

namespace settings_file {

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

errors::RunTimeError FileError(errors::ErrorCode code, const std::filesystem::path& path,
                               std::string_view reason) {
  std::string detail = "\"" + PathText(path) + "\": ";
  detail += reason;
  return {code, detail};
}

bool ParentFolderExists(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::absolute(path, ignored).parent_path();
  return std::filesystem::is_directory(parent, ignored);
}

}  // namespace settings_file
