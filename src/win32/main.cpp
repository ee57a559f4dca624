#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <exception>

#include "settings_file/wide_text.h"
#include "win32/dialogs.h"
#include "win32/main_window.h"
#include "win32/system_dlls.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show) {
  win32::LoadDllsFromSystemFolderOnly();
  // comctl32 is loaded only now, not imported: its start-up loads uxtheme.dll, which the DLL
  // search that an import gets would look for beside the .exe first.
  const auto initCommonControls = win32::SystemDllFunction<decltype(&::InitCommonControlsEx)>(
      L"comctl32.dll", "InitCommonControlsEx");
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  if (initCommonControls != nullptr) {
    initCommonControls(&controls);
  }
  try {
    win32::SystemDialogs dialogs;
    win32::MainWindow window(instance, dialogs);
    window.Show(show);
    return win32::RunMessageLoop(window);
  } catch (const std::exception& error) {
    ::MessageBoxW(nullptr, settings_file::Wide(error.what()).c_str(), L"Settings.ini Editor",
                  MB_OK | MB_ICONERROR);
    return 1;
  }
}
