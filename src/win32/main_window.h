#pragma once

#include <windows.h>

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "editor/form1.h"
#include "editor/form_description.h"
#include "settings_file/record_file.h"
#include "win32/dialogs.h"

namespace win32 {

// Form1 over real system controls: static labels, single-line edit boxes and push buttons.
class MainWindow final : public editor::FormView {
 public:
  // Creates the window and its controls and runs the start procedure; the window is not shown.
  // It shows the system's dialogs over itself; open reaches the settings file, and a test passes
  // one that fails on purpose.
  explicit MainWindow(HINSTANCE instance,
                      settings_file::RecordFileOpener open = settings_file::OpenRecordFile);
  // The window shows dialogs, which must outlive it, in place of the system's: a test's, which
  // answer from a script.
  MainWindow(HINSTANCE instance, editor::Dialogs& dialogs,
             settings_file::RecordFileOpener open = settings_file::OpenRecordFile);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  void Show(int how);
  // Lets the dialog manager take keyboard messages: Tab and Shift+Tab between controls, Space
  // on a button; returns whether it did.
  bool HandleDialogMessage(MSG& message);

  [[nodiscard]] HWND Handle() const { return m_window; }
  [[nodiscard]] HWND ControlHandle(editor::ControlId id) const;
  [[nodiscard]] static int ControlNumber(editor::ControlId id);
  // How much the layout grew so that the default GUI font fits: 1 when the table suffices.
  [[nodiscard]] double FontScale() const { return m_fontScale; }
  [[nodiscard]] UINT Dpi() const { return m_dpi; }
  [[nodiscard]] editor::Form1& Form() { return m_form; }
  // The system's dialogs over this window, whichever dialogs its commands show.
  [[nodiscard]] editor::Dialogs& RealDialogs() { return m_systemDialogs; }

  [[nodiscard]] std::string BoxText(editor::ControlId box) const override;
  void SetBoxText(editor::ControlId box, std::string_view text) override;
  void EnableSave() override;
  void FocusBox(editor::ControlId box) override;

 private:
  MainWindow(HINSTANCE instance, editor::Dialogs* dialogs, settings_file::RecordFileOpener open);
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(HINSTANCE instance);
  // The font and the layout's scale for a screen of dpi dots per inch; the font it replaces is
  // the caller's to delete once no control uses it.
  void ChooseFontAndScale(UINT dpi);
  // What a pixel of the twips table (15 twips) becomes on this screen: the dpi and the font
  // together.
  [[nodiscard]] double Scale() const;
  [[nodiscard]] SIZE ClientSize() const;
  // Font, control geometry and window size for a screen of dpi dots per inch, once the window is
  // made.
  void LayOutFor(UINT dpi);
  // Sizes the window so that its client area is ClientSize() whatever its frame.
  void FitClientArea();
  void OnCommand(int number);

  SystemDialogs m_systemDialogs{*this};
  HWND m_window = nullptr;
  std::array<HWND, editor::kControlCount> m_controls{};
  HFONT m_font = nullptr;
  UINT m_dpi = 96;
  double m_fontScale = 1.0;
  // The control that had the focus when the window was last deactivated.
  HWND m_focus = nullptr;
  bool m_destroying = false;
  // Whether the first focus has been given, which waits until the window is first shown and
  // painted.
  bool m_firstFocusGiven = false;
  editor::Form1 m_form;
};

// Runs the event loop until the window is closed; returns the program's exit code.
int RunMessageLoop(MainWindow& window);

}  // namespace win32
