#pragma once

#include <windows.h>

#include <filesystem>
#include <span>
#include <string_view>

#include "editor/form_description.h"

namespace errors {
class RunTimeError;
}

namespace win32 {

// The two modal dialogs the window's commands need; tests script them.
class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  // The full path chosen, or an empty path when the user cancelled.
  [[nodiscard]] virtual std::filesystem::path ChooseFileToOpen(
      HWND owner, std::span<const editor::FileFilter> filters, std::string_view fileName) = 0;
  virtual void ReportError(HWND owner, const errors::RunTimeError& error) = 0;
};

// The system's common Open dialog and a message box.
class SystemDialogs final : public Dialogs {
 public:
  [[nodiscard]] std::filesystem::path ChooseFileToOpen(HWND owner,
                                                       std::span<const editor::FileFilter> filters,
                                                       std::string_view fileName) override;
  void ReportError(HWND owner, const errors::RunTimeError& error) override;
};

}  // namespace win32
