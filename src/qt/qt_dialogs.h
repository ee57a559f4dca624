#pragma once

#include <QString>

#include "editor/dialogs.h"

class QWidget;

namespace qt_front_end {

// Qt's own Open dialog keeps the folders visited, its sizes and its view in Qt's settings in the
// user's home and offers them again the next run; the editor keeps nothing between runs, so from
// here on, for the whole process, Qt's settings are read from and written to a folder that cannot
// exist. Called once at the start, before any dialog is shown.
void KeepNoQtSettings();

// The system's Open dialog, in which only an existing file can be chosen and filter descriptions
// show as given, and message boxes, each over owner.
class SystemDialogs final : public editor::Dialogs {
 public:
  explicit SystemDialogs(QWidget* owner);
  [[nodiscard]] std::filesystem::path ChooseFileToOpen(
      std::span<const editor::FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) override;
  [[nodiscard]] std::size_t Ask(const editor::Question& question) override;
  void ReportError(const errors::RunTimeError& error) override;

 private:
  QWidget* m_owner;
};

// The Qt name filter for a filter entry. It matches as Windows matches: "*.*" means every file,
// and a name in any case ("Setting.ini ([sS][eE]...)"); the dialogs show the description alone.
[[nodiscard]] QString NameFilter(const editor::FileFilter& filter);
// The glob pattern that matches what pattern matches, in any case: "[aA].[iI]" for "a.i".
[[nodiscard]] QString AnyCasePattern(const QString& pattern);

}  // namespace qt_front_end
