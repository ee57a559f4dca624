#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/patience.h"
#ifndef _WIN32
#include "support/program_run.h"
#endif

namespace test_support {

#ifdef _WIN32
TempFolder::TempFolder() {
  // create_directory is atomic: a name another process took is simply skipped.
  static unsigned counter = 0;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto name = "sie-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                      std::to_string(::GetTickCount64()) + "-" + std::to_string(++counter);
    if (std::filesystem::create_directory(base / name)) {
      m_path = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Windows deletes no read-only file, so the read-only attributes tests set go first.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
    ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(m_path, ignored);
}
#else
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sie-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(m_path, ignored);
}
#endif

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write fixture " + path.string());
  }
}

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifndef _WIN32
bool BecomeNobody() {
  constexpr uid_t kNobody = 65534;
  return ::geteuid() != 0 ||
         (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

int RunAsNobody(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!BecomeNobody()) {
      std::_Exit(kChildFailed);
    }
    int result = kChildFailed;
    try {
      result = body();
    } catch (...) {
      result = kChildFailed;
    }
    std::_Exit(result);
  }
  if (child < 0) {
    return kChildFailed;
  }
  bool inTime = false;
  const int status = WaitUntil(child, std::chrono::steady_clock::now() + kPatience, inTime);
  return inTime && WIFEXITED(status) ? WEXITSTATUS(status) : kChildFailed;
}

void OpenUpForNobody(const std::filesystem::path& path) {
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::others_read | perms::others_exec | perms::others_write,
                               std::filesystem::perm_options::add);
}
#endif

void MakeFileReadOnly(const std::filesystem::path& file) {
#ifdef _WIN32
  if (::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY) == 0) {
    throw std::runtime_error("cannot make " + file.string() + " read-only");
  }
#else
  OpenUpForNobody(file.parent_path());
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
#endif
}

}  // namespace test_support
