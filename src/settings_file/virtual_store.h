#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Windows (Vista on) lets a legacy program, 32-bit and without a manifest like the game, write
// under the folders only administrators may change by keeping a per-user copy of each file it
// writes there, and from then on gives that program the copy whenever it opens the file. The
// editor is no such program, so it goes to the copy itself.
namespace settings_file {

// The folders Windows virtualizes for legacy programs, and where it keeps their copies.
struct VirtualizedFolders {
  // Program Files, Program Files (x86) and the Windows folder, as this system names them.
  std::vector<std::filesystem::path> folders;
  // %LOCALAPPDATA%, whose VirtualStore folder holds the copies.
  std::filesystem::path localAppData;
};

// The name of the copy Windows keeps of path for a legacy program: the same path below
// localAppData\VirtualStore, drive left out, in long names. Nothing for a path outside the
// folders. Folders are compared by what they are, not by how they are named: under any name of
// one of the folders (short names, \\?\ and \\.\, another drive letter for it), a file maps
// to the same copy, and a folder elsewhere named like one never does.
[[nodiscard]] std::optional<std::filesystem::path> VirtualStoreCopyName(
    const std::filesystem::path& path, const VirtualizedFolders& virtualized);

// The file to open for the path the player named.
struct FileInUse {
  std::filesystem::path path;
  // The original in a virtualized folder, with no copy: writes there need an administrator.
  bool administratorsOnly = false;
  // A device of the system's, named as CON, CONOUT$ or NUL are: no file to open at all.
  bool device = false;
};

// The file the game reads for named: the VirtualStore copy where one exists, named otherwise.
[[nodiscard]] FileInUse FileTheGameReads(const std::filesystem::path& named);

// Added to the system's reason when a write to such an original is refused.
inline constexpr std::string_view kOnlyAdministratorsMayChange =
    "Windows lets only administrators change files in this folder. Start the game and let it "
    "save its settings once, and Windows keeps your own copy of the file, which this program then "
    "changes; or run this program as administrator";

}  // namespace settings_file
