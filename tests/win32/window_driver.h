#pragma once

#include <windows.h>

#include <string>

#include "editor/form_description.h"
#include "win32/main_window.h"

namespace test_support {

// Drives a shown MainWindow the way a user's keyboard and mouse would, through its own message
// handling.
class WindowDriver {
 public:
  explicit WindowDriver(win32::MainWindow& window) : m_window(window) {}

  [[nodiscard]] HWND Control(editor::ControlId id) const { return m_window.ControlHandle(id); }

  // Handles every message waiting, as the event loop does.
  void Pump() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      if (!m_window.HandleDialogMessage(message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }
  }

  void Click(editor::ControlId id) {
    ::SendMessageW(Control(id), BM_CLICK, 0, 0);
    Pump();
  }

  void Type(editor::ControlId id, const std::wstring& text) {
    ::SetWindowTextW(Control(id), text.c_str());
  }

  [[nodiscard]] static std::wstring Text(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  [[nodiscard]] std::wstring Text(editor::ControlId id) const { return Text(Control(id)); }

  // The dialog box this thread shows on the screen, or nullptr while there is none.
  [[nodiscard]] static HWND ShownDialog() {
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
          wchar_t name[16]{};
          ::GetClassNameW(window, name, 16);
          if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window) != 0) {
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  // A key pressed in the control that has the focus, Shift held or not.
  void Press(WPARAM key, bool shift = false) {
    BYTE keys[256]{};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG message{::GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    if (!m_window.HandleDialogMessage(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    Pump();
  }

  // The selection in an edit box, as first and one past the last character.
  [[nodiscard]] static std::pair<DWORD, DWORD> Selection(HWND box) {
    DWORD first = 0;
    DWORD last = 0;
    ::SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                   reinterpret_cast<LPARAM>(&last));
    return {first, last};
  }

 private:
  win32::MainWindow& m_window;
};

}  // namespace test_support
