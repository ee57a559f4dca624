#include "settings_file/file_error.h"

#include <system_error>

namespace settings_file {

errors::RunTimeError FileError(errors::ErrorCode code, const std::filesystem::path& path,
                               std::string_view reason) {
  return FileError(code, path, path, reason);
}

errors::RunTimeError FileError(errors::ErrorCode code, const std::filesystem::path& opened,
                               const std::filesystem::path& named, std::string_view reason) {
  return {code, errors::FileFault{.opened = opened, .named = named, .reason = std::string(reason)}};
}

bool ParentFolderExists(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::absolute(path, ignored).parent_path();
  return std::filesystem::is_directory(parent, ignored);
}

}  // namespace settings_file
