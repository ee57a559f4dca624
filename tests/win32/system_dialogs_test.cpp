#include <windows.h>
// After windows.h, which it needs.
#include <dlgs.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/temp_folder.h"
#include "win32/dialogs.h"
#include "win32/main_window.h"
#include "window_driver.h"

namespace {

using editor::ControlId;
using test_support::Bytes;
using test_support::WindowDriver;

// What the user does in the next modal dialog to appear, run from a timer inside its own loop.
std::function<void(HWND)> g_answer;
std::vector<HWND> g_dialogsSeen;

void CALLBACK AnswerDialog(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  const HWND dialog = WindowDriver::ShownDialog();
  if (dialog == nullptr || !g_answer) {
    return;
  }
  ::KillTimer(nullptr, timer);
  g_dialogsSeen.push_back(dialog);
  auto answer = std::move(g_answer);
  g_answer = nullptr;
  answer(dialog);
}

// Answers the dialog that the next command shows, once it is on the screen.
void WhenADialogAppears(std::function<void(HWND)> answer) {
  g_answer = std::move(answer);
  ::SetTimer(nullptr, 0, 50, AnswerDialog);
}

std::wstring ComboText(HWND combo, int index) {
  const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return text;
}

// All the texts of a message box, its buttons' included.
BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
  reinterpret_cast<std::wstring*>(texts)->append(WindowDriver::Text(child)).append(L"\n");
  return TRUE;
}

TEST(SystemDialogsTest, TheRealOpenDialogLoadsAFileAndTheRealMessageBoxReportsAnOverflow) {
  test_support::TempFolder folder;
  const auto file = folder / "settings.ini";
  test_support::WriteBytes(file, Bytes{0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  win32::MainWindow window(::GetModuleHandleW(nullptr));
  WindowDriver driver(window);
  window.Show(SW_SHOWNORMAL);
  driver.Pump();

  std::wstring fileNameShown = L"?";
  std::vector<std::wstring> filtersShown;
  bool windowDisabled = false;
  WhenADialogAppears([&](HWND dialog) {
    windowDisabled = ::IsWindowEnabled(window.Handle()) == 0;
    HWND name = ::GetDlgItem(dialog, cmb13);
    if (name == nullptr) {
      name = ::GetDlgItem(dialog, edt1);
    }
    ASSERT_NE(name, nullptr) << "the file name field";
    fileNameShown = WindowDriver::Text(name);
    const HWND types = ::GetDlgItem(dialog, cmb1);
    for (int i = 0; i < ::SendMessageW(types, CB_GETCOUNT, 0, 0); ++i) {
      filtersShown.push_back(ComboText(types, i));
    }
    ::SetWindowTextW(name, file.c_str());
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  driver.Click(ControlId::cmdLoad1);
  ASSERT_EQ(g_dialogsSeen.size(), 1U) << "the Open dialog appeared";
  EXPECT_TRUE(windowDisabled) << "the dialog is modal over the window";
  EXPECT_EQ(fileNameShown, L"");
  EXPECT_EQ(filtersShown, (std::vector<std::wstring>{L"Setting.ini", L"All Files (*.*)"}));
  EXPECT_EQ(driver.Text(ControlId::txtSTI), L"42");
  EXPECT_EQ(window.Form().FilePath(), file);

  std::wstring title;
  std::wstring texts;
  windowDisabled = false;
  WhenADialogAppears([&](HWND box) {
    windowDisabled = ::IsWindowEnabled(window.Handle()) == 0;
    title = WindowDriver::Text(box);
    ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  driver.Type(ControlId::txtSCL, L"99999");
  driver.Click(ControlId::cmdSave1);
  ASSERT_EQ(g_dialogsSeen.size(), 2U) << "the message box appeared";
  EXPECT_TRUE(windowDisabled) << "the message box is modal over the window";
  EXPECT_EQ(title, L"Settings.ini Editor");
  EXPECT_NE(texts.find(L"Run-time error '6':"), std::wstring::npos) << texts;
  EXPECT_NE(texts.find(L"Overflow"), std::wstring::npos) << texts;
  EXPECT_NE(texts.find(L"Current level:"), std::wstring::npos) << texts;
  EXPECT_FALSE(::IsWindow(g_dialogsSeen[1])) << "dismissed";
  EXPECT_EQ(::GetFocus(), window.ControlHandle(ControlId::txtSCL));
  EXPECT_EQ(test_support::ReadBytes(file), (Bytes{0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
