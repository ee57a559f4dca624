#include "settings_file/virtual_store.h"

#include <windows.h>
// The KNOWNFOLDERID values are defined here, not taken from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/windows/system_dlls.h"

namespace settings_file {

namespace {

namespace fs = std::filesystem;

// What a folder is, whatever name reaches it: its volume and its file ID there.
struct FolderIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  bool operator==(const FolderIdentity&) const = default;
};

// Nothing where no folder is reached by that name.
std::optional<FolderIdentity> IdentityOf(const fs::path& folder) {
  // Backup semantics are what opens a folder at all; attributes only are asked for.
  const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  if (!known || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::nullopt;
  }
  return FolderIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

// A system call that fills a buffer and gives the length it needs when that is too short.
template <typename Call>
fs::path Filled(const fs::path& path, Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int tries = 0; tries < 3; ++tries) {
    const DWORD length = call(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return path;
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(length);
  }
  return path;
}

// Windows' own reading of the name: the current folder's and drive's put in, . and .. taken out,
// / made \, a trailing dot or space dropped; the name itself where that fails.
fs::path FullPath(const fs::path& path) {
  return Filled(path, [](const wchar_t* name, wchar_t* buffer, DWORD size) {
    return ::GetFullPathNameW(name, size, buffer, nullptr);
  });
}

// Every short name in an existing path made long.
fs::path LongPath(const fs::path& path) {
  return Filled(path, [](const wchar_t* name, wchar_t* buffer, DWORD size) {
    return ::GetLongPathNameW(name, buffer, size);
  });
}

// A full path in the system's device space, \\.\CON say, rather than a file's: the console's
// names, NUL, COM1 and the like become one wherever they stand.
bool IsDevice(const fs::path& full) {
  const std::wstring& name = full.native();
  constexpr std::wstring_view kDevices = L"\\\\.\\";
  return name.size() > kDevices.size() && name.starts_with(kDevices) &&
         name.find_first_of(L"\\/", kDevices.size()) == std::wstring::npos;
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
  // The longest existing folder of the path is compared; what lies below it is named as given.
  const fs::path full = FullPath(path);
  fs::path folder = full.parent_path();
  fs::path below = full.filename();
  while (!IdentityOf(folder).has_value()) {
    if (folder.parent_path() == folder || !folder.has_relative_path()) {
      return std::nullopt;
    }
    below = folder.filename() / below;
    folder = folder.parent_path();
  }
  std::vector<std::pair<const fs::path*, FolderIdentity>> known;
  for (const fs::path& candidate : virtualized.folders) {
    if (const std::optional<FolderIdentity> identity = IdentityOf(candidate)) {
      known.emplace_back(&candidate, *identity);
    }
  }
  for (fs::path above = LongPath(folder);; above = above.parent_path()) {
    const std::optional<FolderIdentity> identity = IdentityOf(above);
    for (const auto& [name, knownIdentity] : known) {
      if (identity == knownIdentity) {
        return virtualized.localAppData / L"VirtualStore" / name->relative_path() / below;
      }
    }
    if (above.parent_path() == above || !above.has_relative_path()) {
      return std::nullopt;
    }
    below = above.filename() / below;
  }
}

FileInUse FileTheGameReads(const fs::path& named) {
  static const VirtualizedFolders virtualized = SystemVirtualizedFolders();
  if (IsDevice(FullPath(named))) {
    return {named, false, true};
  }
  const std::optional<fs::path> copy = VirtualStoreCopyName(named, virtualized);
  if (!copy.has_value()) {
    return {named, false, false};
  }
  if (::GetFileAttributesW(copy->c_str()) != INVALID_FILE_ATTRIBUTES) {
    return {*copy, false, false};
  }
  return {named, true, false};
}

}  // namespace settings_file
