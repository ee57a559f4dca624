#include "win32/dialogs.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "errors/run_time_error.h"
#include "platform/windows/system_dlls.h"
#include "platform/windows/wide_text.h"
#include "settings_file/file_error.h"
#include "settings_file/virtual_store.h"
#include "win32/main_window.h"

namespace win32 {

namespace {

using platform::Wide;

// comdlg32 brings the print spooler's libraries with it, so it is loaded at the first Load rather
// than at start.
template <typename Function>
Function CommonDialogFunction(const char* name) {
  return platform::SystemDllFunction<Function>(L"comdlg32.dll", name);
}

// Task dialogs come with version 6 of the common controls, which the manifest asks for; looked
// up rather than imported, so that the program still starts where that version is missing.
decltype(&::TaskDialogIndirect) TaskDialogFunction() {
  return platform::SystemDllFunction<decltype(&::TaskDialogIndirect)>(L"comctl32.dll",
                                                                      "TaskDialogIndirect");
}

// Whether Load has a file to read at path: the file itself, or for a game that has only ever
// saved through Windows' copy, that copy (the dialog sees only what is in the folder).
bool IsThereToLoad(const std::filesystem::path& path) {
  const settings_file::FileInUse inUse = settings_file::FileTheGameReads(path);
  return inUse.device || ::GetFileAttributesW(inUse.path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Answers are numbered clear of IDOK and IDCANCEL, which Enter and Esc may send.
constexpr int kFirstAnswer = 100;

}  // namespace

HWND SystemDialogs::Owner() const { return m_owner.Handle(); }

std::filesystem::path SystemDialogs::ChooseFileToOpen(std::span<const editor::FileFilter> filters,
                                                      std::string_view fileName,
                                                      const std::filesystem::path& folder) {
  // Pairs of NUL-terminated texts, ended by an empty one.
  std::wstring filter;
  for (const editor::FileFilter& entry : filters) {
    filter += Wide(entry.description) + L'\0' + Wide(entry.pattern) + L'\0';
  }
  filter += L'\0';
  // Room for the longest path Windows allows.
  std::wstring file(32768, L'\0');
  std::wstring initial = Wide(fileName);
  std::wstring initialFolder = folder.wstring();

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Owner();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // Not OFN_FILEMUSTEXIST: the dialog would refuse the name of a file only Windows' copy holds.
  // A name with nothing to load behind it is refused below instead, and the dialog shown again.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  const auto getOpenFileName =
      CommonDialogFunction<decltype(&::GetOpenFileNameW)>("GetOpenFileNameW");
  const auto extendedError =
      CommonDialogFunction<decltype(&::CommDlgExtendedError)>("CommDlgExtendedError");
  if (getOpenFileName == nullptr || extendedError == nullptr) {
    ReportError(errors::RunTimeError(errors::ErrorCode::DeviceIoError,
                                     "The system's Open dialog (comdlg32.dll) cannot be "
                                     "loaded."));
    return {};
  }
  for (;;) {
    std::fill(file.begin(), file.end(), L'\0');
    file.replace(0, initial.size(), initial);
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    if (getOpenFileName(&dialog) == 0) {
      if (const DWORD failure = extendedError(); failure != 0) {
        ReportError(errors::RunTimeError(
            errors::ErrorCode::DeviceIoError,
            "The Open dialog failed (common dialog error " + std::to_string(failure) + ")."));
      }
      return {};
    }
    const std::filesystem::path chosen(file.c_str());
    if (IsThereToLoad(chosen)) {
      return chosen;
    }
    const std::wstring title = Wide(editor::Form1Description().title);
    ::MessageBoxW(Owner(),
                  Wide("\"" + errors::Printable(settings_file::PathText(chosen)) +
                       "\"\n\nFile not found. Check the file name and try again.")
                      .c_str(),
                  title.c_str(), MB_OK | MB_ICONWARNING);
    initial = chosen.filename().wstring();
    initialFolder = chosen.parent_path().wstring();
  }
}

void SystemDialogs::ReportError(const errors::RunTimeError& error) {
  const std::wstring title = Wide(editor::Form1Description().title);
  ::MessageBoxW(Owner(), Wide(errors::ReportText(error)).c_str(), title.c_str(),
                MB_OK | MB_ICONERROR);
}

std::size_t SystemDialogs::Ask(const editor::Question& question) {
  const auto taskDialog = TaskDialogFunction();
  if (taskDialog == nullptr) {
    ReportError(errors::RunTimeError(errors::ErrorCode::DeviceIoError,
                                     "The system's task dialog (comctl32.dll version 6) "
                                     "cannot be loaded."));
    return question.cancel;
  }
  const std::wstring title = Wide(question.title);
  const std::wstring text = Wide(question.text);
  std::vector<std::wstring> labels;
  labels.reserve(question.answers.size());
  for (const std::string& answer : question.answers) {
    labels.push_back(Wide(answer));
  }
  // The cancelling answer is the system's own Cancel button, which Esc chooses everywhere, Wine
  // included; the others are the question's, in its order, before it.
  std::vector<TASKDIALOG_BUTTON> buttons;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i != question.cancel) {
      buttons.push_back({kFirstAnswer + static_cast<int>(i), labels[i].c_str()});
    }
  }
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof(dialog);
  dialog.hwndParent = Owner();
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  dialog.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  dialog.pszWindowTitle = title.c_str();
  dialog.pszMainIcon = TD_WARNING_ICON;
  dialog.pszContent = text.c_str();
  dialog.cButtons = static_cast<UINT>(buttons.size());
  dialog.pButtons = buttons.data();
  dialog.nDefaultButton = IDCANCEL;
  int pressed = IDCANCEL;
  if (FAILED(taskDialog(&dialog, &pressed, nullptr, nullptr))) {
    ReportError(errors::RunTimeError(errors::ErrorCode::DeviceIoError,
                                     "The system's task dialog cannot be shown."));
    return question.cancel;
  }
  const auto chosen = static_cast<std::size_t>(pressed - kFirstAnswer);
  return pressed >= kFirstAnswer && chosen < labels.size() ? chosen : question.cancel;
}

}  // namespace win32
