#pragma once

#include <filesystem>

#include "support/temp_folder.h"

// The files of a game installed below a folder Windows virtualizes for legacy programs, as
// Windows leaves them once the game has saved its settings there.
namespace test_support {

// Records 2, 3, 5, 6 and 7 hold 1 in the game's own file and 2 in the copy Windows keeps of it.
inline const Bytes kGameOriginal{0xAA, 0xAA, 1, 0, 1, 0, 0xAA, 0xAA, 1, 0, 1, 0, 1, 0, 0xAA, 0xAA};
inline const Bytes kGameCopy{0xBB, 0xBB, 2, 0, 2, 0, 0xBB, 0xBB, 2, 0, 2, 0, 2, 0, 0xBB, 0xBB};

// A game folder of its own below `under` (C:\Program Files (x86), say) holding settings.ini, and
// the folder where Windows keeps a legacy program's copy of it: the same path below
// %LOCALAPPDATA%\VirtualStore, drive left out. Both are removed afterwards.
class GameFolder {
 public:
  GameFolder(const std::filesystem::path& under, const Bytes& bytes);
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  ~GameFolder();

  // Writes the copy, as Windows does when the game saves.
  void LayCopy(const Bytes& bytes) const;

  std::filesystem::path folder;
  std::filesystem::path original;
  std::filesystem::path storeFolder;
  std::filesystem::path copy;
};

// Makes path read-only, as Windows keeps a file that only administrators may change.
void MakeReadOnly(const std::filesystem::path& path);

// path with every part that has an 8.3 short name given by it (C:\PROGRA~2\TANKGA~1\...).
[[nodiscard]] std::filesystem::path ShortNames(const std::filesystem::path& path);

// The same file reached through another drive letter: Wine's Z:, which is the Unix root and so
// reaches drive_c as well, or on Windows a drive letter made for the folder as subst makes one.
[[nodiscard]] std::filesystem::path ThroughAnotherDrive(const std::filesystem::path& path);

}  // namespace test_support
