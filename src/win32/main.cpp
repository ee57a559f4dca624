#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <exception>

#include "settings_file/wide_text.h"
#include "win32/dialogs.h"
#include "win32/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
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
