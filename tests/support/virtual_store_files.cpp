#include "support/virtual_store_files.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

namespace {

namespace fs = std::filesystem;

// Read from the environment, not asked of the system as the editor asks.
fs::path LocalAppData() {
  const wchar_t* folder = ::_wgetenv(L"LOCALAPPDATA");
  if (folder == nullptr || *folder == L'\0') {
    throw std::runtime_error("LOCALAPPDATA is not set");
  }
  return folder;
}

// A name no other test process uses at the same time.
std::wstring GameName() {
  static std::atomic<int> made{0};
  return L"Tank Game " + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(made++);
}

void RemoveAll(const fs::path& path) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(path, ignored)) {
    ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(path, ignored);
}

}  // namespace

GameFolder::GameFolder(const fs::path& under, const Bytes& bytes)
    : folder(under / GameName()),
      original(folder / L"settings.ini"),
      storeFolder(LocalAppData() / L"VirtualStore" / folder.relative_path()),
      copy(storeFolder / L"settings.ini") {
  fs::create_directories(folder);
  WriteBytes(original, bytes);
}

GameFolder::~GameFolder() {
  RemoveAll(folder);
  RemoveAll(storeFolder);
}

void GameFolder::LayCopy(const Bytes& bytes) const {
  fs::create_directories(storeFolder);
  WriteBytes(copy, bytes);
}

void MakeReadOnly(const fs::path& path) {
  if (::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY) == 0) {
    throw std::runtime_error("cannot make " + path.string() + " read-only");
  }
}

}  // namespace test_support
