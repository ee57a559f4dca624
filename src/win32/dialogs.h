#pragma once

#include <windows.h>

#include "editor/dialogs.h"

namespace win32 {

class MainWindow;

// The system's common Open dialog, a message box and a task dialog, each over owner.
class SystemDialogs final : public editor::Dialogs {
 public:
  // Each dialog is shown over the window owner has when the dialog is shown, so owner may make
  // its window after these dialogs are made.
  explicit SystemDialogs(const MainWindow& owner) : m_owner(owner) {}
  [[nodiscard]] std::filesystem::path ChooseFileToOpen(
      std::span<const editor::FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) override;
  [[nodiscard]] std::size_t Ask(const editor::Question& question) override;
  void ReportError(const errors::RunTimeError& error) override;

 private:
  [[nodiscard]] HWND Owner() const;

  const MainWindow& m_owner;
};

}  // namespace win32
