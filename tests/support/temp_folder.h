#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
    return m_path / name;
  }

 private:
  std::filesystem::path m_path;
};

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
[[nodiscard]] Bytes ReadBytes(const std::filesystem::path& path);

// A fresh folder with the settings file a test works on, named as the game names it: written
// with the bytes given, or left for the test to make. A fixture that derives from it names both.
struct SettingsFolder {
  SettingsFolder() = default;
  explicit SettingsFolder(const Bytes& bytes) { WriteBytes(file, bytes); }

  TempFolder folder;
  std::filesystem::path file = folder / "settings.ini";
};
// Makes file, in a test's own folder, read-only: by its attribute on Windows, by its permissions
// elsewhere, with the folder opened up so that an unprivileged user can still read it.
void MakeFileReadOnly(const std::filesystem::path& file);

#ifndef _WIN32
// Drops this whole process to the unprivileged user nobody when it runs as root, for good;
// returns false when that failed.
[[nodiscard]] bool BecomeNobody();
// Runs body in a forked child as the unprivileged user nobody when the tests run as root, so
// that file permissions hold; returns body's result, or kChildFailed when the child could not
// drop its privileges, threw, or had not ended once the patience was spent.
inline constexpr int kChildFailed = 100;
[[nodiscard]] int RunAsNobody(const std::function<int()>& body);
// Lets every user read and enter path (a test's own folder), so nobody can work in it.
void OpenUpForNobody(const std::filesystem::path& path);
#endif

}  // namespace test_support
