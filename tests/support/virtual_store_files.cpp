#include "support/virtual_store_files.h"

#include <windows.h>

#include <algorithm>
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

fs::path ShortNames(const fs::path& path) {
  std::wstring shortened(32768, L'\0');
  const DWORD length =
      ::GetShortPathNameW(path.c_str(), shortened.data(), static_cast<DWORD>(shortened.size()));
  if (length == 0 || length >= shortened.size()) {
    throw std::runtime_error("no short name for " + path.string());
  }
  shortened.resize(length);
  if (shortened == path.native()) {
    throw std::runtime_error("the short name of " + path.string() + " is the same");
  }
  return shortened;
}

fs::path ThroughAnotherDrive(const fs::path& path) {
  using UnixName = char* (*)(const wchar_t*);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (const auto unixName = reinterpret_cast<UnixName>(
          reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")));
      unixName != nullptr) {
    char* name = unixName(path.c_str());
    if (name == nullptr) {
      throw std::runtime_error("Wine gives no Unix name for " + path.string());
    }
    std::string text = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    std::replace(text.begin(), text.end(), '/', '\\');
    return fs::path("Z:" + text);
  }
  // Windows: a drive letter for the folder's drive root, for this session, as subst makes.
  static const std::wstring drive = [&] {
    for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter) {
      const std::wstring name{letter, L':'};
      if (::GetDriveTypeW((name + L"\\").c_str()) == DRIVE_NO_ROOT_DIR &&
          ::DefineDosDeviceW(0, name.c_str(), path.root_path().c_str()) != 0) {
        return name;
      }
    }
    throw std::runtime_error("no drive letter is free");
  }();
  return fs::path(drive) / path.relative_path();
}

}  // namespace test_support
