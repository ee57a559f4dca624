// The floor of the start-up comparison under Wine: a bare Win32 window with the editor's twelve
// controls where its description puts them, and nothing else.
#include <windows.h>
#ifdef SIE_BARE_VISUAL_STYLES
// After windows.h, which it needs.
#include <commctrl.h>
#endif

#include <string>

#include "editor/form_description.h"

namespace {

constexpr int kTwipsPerPixel = 15;

std::wstring Wide(std::string_view text) { return {text.begin(), text.end()}; }  // ASCII texts

const wchar_t* ClassOf(editor::ControlKind kind) {
  switch (kind) {
    case editor::ControlKind::Label:
      return L"STATIC";
    case editor::ControlKind::TextBox:
      return L"EDIT";
    case editor::ControlKind::CommandButton:
      break;
  }
  return L"BUTTON";
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show) {
#ifdef SIE_BARE_VISUAL_STYLES
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
#endif
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"BareWin32Window";
  ::RegisterClassW(&windowClass);
  const editor::FormDescription& form = editor::Form1Description();
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, form.clientWidthTwips / kTwipsPerPixel, form.clientHeightTwips / kTwipsPerPixel};
  ::AdjustWindowRect(&frame, kStyle, FALSE);
  const HWND window = ::CreateWindowW(
      L"BareWin32Window", L"Bare Win32 window", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  for (const editor::ControlDescription& control : form.controls) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.kind == editor::ControlKind::TextBox) {
      style |= WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    } else if (control.kind == editor::ControlKind::CommandButton) {
      style |= WS_TABSTOP | BS_PUSHBUTTON | (control.enabledAtStart ? 0 : WS_DISABLED);
    }
    ::CreateWindowW(ClassOf(control.kind), Wide(control.text).c_str(), style,
                    control.twips.left / kTwipsPerPixel, control.twips.top / kTwipsPerPixel,
                    control.twips.width / kTwipsPerPixel, control.twips.height / kTwipsPerPixel,
                    window, nullptr, instance, nullptr);
  }
  ::ShowWindow(window, show);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
