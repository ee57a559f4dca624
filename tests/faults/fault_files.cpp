#include "fault_files.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace faults {

FaultFiles::FaultFiles() {
  std::filesystem::create_directory(folder);
  test_support::WriteBytes(file, kOriginal);
  test_support::OpenUpForNobody(root.Path());
  GiveToNobody(folder);
  GiveToNobody(file);
}

void GiveToNobody(const std::filesystem::path& path) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() == 0) {
    Must(::lchown(path.c_str(), kNobody, kNobody) == 0, "cannot hand over " + path.string());
  }
}

std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Must(bool done, const std::string& what) {
  if (!done) {
    throw std::runtime_error(what);
  }
}

}  // namespace faults
