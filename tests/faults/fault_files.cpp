#include "fault_files.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace faults {

FaultFiles::FaultFiles() {
  std::filesystem::create_directory(folder);
  test_support::WriteBytes(file, kOriginal);
#ifndef _WIN32
  test_support::OpenUpForNobody(root.Path());
  GiveToNobody(folder);
  GiveToNobody(file);
#endif
}

#ifndef _WIN32
void GiveToNobody(const std::filesystem::path& path) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() == 0) {
    Must(::lchown(path.c_str(), kNobody, kNobody) == 0, "cannot hand over " + path.string());
  }
}
#endif

std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

#ifndef _WIN32
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  throw std::runtime_error("no VmRSS in /proc/self/status");
}
#endif

void Must(bool done, const std::string& what) {
  if (!done) {
    throw std::runtime_error(what);
  }
}

}  // namespace faults
