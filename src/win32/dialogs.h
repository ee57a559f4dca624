#pragma once

#include <windows.h>

#include <filesystem>
#include <span>
#include <string_view>

#include "editor/form1.h"
#include "editor/form_description.h"

namespace errors {
class RunTimeError;
}

namespace win32 {

// The modal dialogs the window's commands need; tests script them.
class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  // The full path chosen, or an empty path when the user cancelled; the dialog starts in folder
  // unless it is empty.
  [[nodiscard]] virtual std::filesystem::path ChooseFileToOpen(
      HWND owner, std::span<const editor::FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) = 0;
  virtual void ReportError(HWND owner, const errors::RunTimeError& error) = 0;
  // The index of the answer chosen.
  [[nodiscard]] virtual std::size_t Ask(HWND owner, const editor::Question& question) = 0;
};

// The system's common Open dialog, a message box and a task dialog.
class SystemDialogs final : public Dialogs {
 public:
  [[nodiscard]] std::filesystem::path ChooseFileToOpen(
      HWND owner, std::span<const editor::FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) override;
  void ReportError(HWND owner, const errors::RunTimeError& error) override;
  [[nodiscard]] std::size_t Ask(HWND owner, const editor::Question& question) override;
};

}  // namespace win32
