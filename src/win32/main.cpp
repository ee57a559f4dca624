#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <exception>

#include "platform/windows/system_dlls.h"
#include "platform/windows/wide_text.h"
#include "win32/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show) {
  platform::LoadDllsFromSystemFolderOnly();
  // comctl32 is loaded only now, not imported: its start-up loads uxtheme.dll, which the DLL
  // search that an import gets would look for beside the .exe first.
  const auto initCommonControls = platform::SystemDllFunction<decltype(&::InitCommonControlsEx)>(
      L"comctl32.dll", "InitCommonControlsEx");
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  if (initCommonControls != nullptr) {
    initCommonControls(&controls);
  }
  try {
    win32::MainWindow window(instance);
    window.Show(show);
    return win32::RunMessageLoop(window);
  } catch (const std::exception& error) {
    ::MessageBoxW(nullptr, platform::Wide(error.what()).c_str(), L"Settings.ini Editor",
                  MB_OK | MB_ICONERROR);
    return 1;
  }
}
