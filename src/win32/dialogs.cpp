#include "win32/dialogs.h"

// After windows.h, which it needs.
#include <commdlg.h>

#include <string>

#include "errors/run_time_error.h"
#include "settings_file/wide_text.h"
#include "win32/system_dlls.h"

namespace win32 {

namespace {

using settings_file::Wide;

// comdlg32 brings the print spooler's libraries with it, so it is loaded at the first Load rather
// than at start.
template <typename Function>
Function CommonDialogFunction(const char* name) {
  return SystemDllFunction<Function>(L"comdlg32.dll", name);
}

}  // namespace

std::filesystem::path SystemDialogs::ChooseFileToOpen(HWND owner,
                                                      std::span<const editor::FileFilter> filters,
                                                      std::string_view fileName) {
  // Pairs of NUL-terminated texts, ended by an empty one.
  std::wstring filter;
  for (const editor::FileFilter& entry : filters) {
    filter += Wide(entry.description) + L'\0' + Wide(entry.pattern) + L'\0';
  }
  filter += L'\0';
  // Room for the longest path Windows allows.
  std::wstring file(32768, L'\0');
  const std::wstring initial = Wide(fileName);
  file.replace(0, initial.size(), initial);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.Flags =
      OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  const auto getOpenFileName =
      CommonDialogFunction<decltype(&::GetOpenFileNameW)>("GetOpenFileNameW");
  const auto extendedError =
      CommonDialogFunction<decltype(&::CommDlgExtendedError)>("CommDlgExtendedError");
  if (getOpenFileName == nullptr || extendedError == nullptr) {
    ReportError(owner, errors::RunTimeError(errors::ErrorCode::DeviceIoError,
                                            "The system's Open dialog (comdlg32.dll) cannot be "
                                            "loaded."));
    return {};
  }
  if (getOpenFileName(&dialog) == 0) {
    if (const DWORD failure = extendedError(); failure != 0) {
      ReportError(owner, errors::RunTimeError(errors::ErrorCode::DeviceIoError,
                                              "The Open dialog failed (common dialog error " +
                                                  std::to_string(failure) + ")."));
    }
    return {};
  }
  return std::filesystem::path(file.c_str());
}

void SystemDialogs::ReportError(HWND owner, const errors::RunTimeError& error) {
  const std::wstring title = Wide(editor::Form1Description().title);
  ::MessageBoxW(owner, Wide(errors::ReportText(error)).c_str(), title.c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace win32
