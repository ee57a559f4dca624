#include "settings_file/virtual_store.h"

#include <windows.h>
// The KNOWNFOLDERID values are defined here, not taken from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <system_error>

#include "platform/windows/system_dlls.h"

namespace settings_file {

namespace {

namespace fs = std::filesystem;

bool SameName(const fs::path& a, const fs::path& b) {
  const std::wstring& x = a.native();
  const std::wstring& y = b.native();
  return ::CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

// Whether path lies below folder, in it or in a folder of it.
bool LiesBelow(const fs::path& path, const fs::path& folder) {
  auto inPath = path.begin();
  for (const fs::path& part : folder.lexically_normal()) {
    if (part.empty()) {
      continue;  // a trailing separator
    }
    if (inPath == path.end() || !SameName(*inPath, part)) {
      return false;
    }
    ++inPath;
  }
  return inPath != path.end();
}

// SHGetKnownFolderPath's answer; shell32 is loaded only when a file is opened, not at start-up.
fs::path KnownFolder(REFKNOWNFOLDERID id) {
  static const auto getPath = platform::SystemDllFunction<decltype(&::SHGetKnownFolderPath)>(
      L"shell32.dll", "SHGetKnownFolderPath");
  static const auto free =
      platform::SystemDllFunction<decltype(&::CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
  if (getPath == nullptr || free == nullptr) {
    return {};
  }
  PWSTR found = nullptr;
  fs::path folder;
  if (SUCCEEDED(getPath(id, KF_FLAG_DEFAULT, nullptr, &found))) {
    folder = found;
  }
  free(found);
  return folder;
}

VirtualizedFolders SystemVirtualizedFolders() {
  VirtualizedFolders virtualized{{}, KnownFolder(FOLDERID_LocalAppData)};
  for (const KNOWNFOLDERID* id :
       std::array{&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_Windows}) {
    fs::path folder = KnownFolder(*id);
    if (!folder.empty()) {
      virtualized.folders.push_back(std::move(folder));
    }
  }
  return virtualized;
}

}  // namespace

std::optional<fs::path> VirtualStoreCopyName(const fs::path& path,
                                             const VirtualizedFolders& virtualized) {
  if (virtualized.localAppData.empty()) {
    return std::nullopt;
  }
  const fs::path normal = path.lexically_normal();
  for (const fs::path& folder : virtualized.folders) {
    if (LiesBelow(normal, folder)) {
      return virtualized.localAppData / L"VirtualStore" / normal.relative_path();
    }
  }
  return std::nullopt;
}

FileInUse FileTheGameReads(const fs::path& named) {
  static const VirtualizedFolders virtualized = SystemVirtualizedFolders();
  std::error_code failed;
  const fs::path full = fs::absolute(named, failed);
  const std::optional<fs::path> copy = VirtualStoreCopyName(failed ? named : full, virtualized);
  if (!copy.has_value()) {
    return {named, false};
  }
  if (::GetFileAttributesW(copy->c_str()) != INVALID_FILE_ATTRIBUTES) {
    return {*copy, false};
  }
  return {named, true};
}

}  // namespace settings_file
