#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/layout.h"
#include "errors/run_time_error.h"
#include "platform/windows/wide_text.h"
#include "settings_file/file_error.h"
#include "support/patience.h"
#include "support/sample_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "support/virtual_store_files.h"
#include "win32/dialogs.h"
#include "window_driver.h"

namespace {

using editor::ControlId;
using editor::ControlKind;
using platform::Wide;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::ScriptedDialogs;
using test_support::TempFolder;
using test_support::WriteBytes;

const Bytes& kFile = test_support::kEdgeValues;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(file, kFile);
    window.Show(SW_SHOWNORMAL);
    driver.Pump();
  }

  void Load(const std::filesystem::path& path) {
    dialogs.answers.push_back(path);
    driver.Click(ControlId::cmdLoad1);
  }

  [[nodiscard]] HWND Control(ControlId id) const { return driver.Control(id); }

  TempFolder folder;
  // The path goes from the wide Win32 text to the file without a narrow code page on the way.
  std::filesystem::path file = folder.Path() / std::filesystem::path(u8"Спанер ñ settings.ini");
  ScriptedDialogs dialogs;
  win32::MainWindow window{::GetModuleHandleW(nullptr), dialogs};
  test_support::WindowDriver driver{window};
};

std::wstring ClassName(HWND window) {
  wchar_t name[64]{};
  ::GetClassNameW(window, name, 64);
  return name;
}

LONG_PTR Style(HWND window) { return ::GetWindowLongPtrW(window, GWL_STYLE); }

TEST_F(MainWindowTest, EveryControlIsASystemControlWithItsTextAndNumber) {
  for (const auto& control : editor::Form1Description().controls) {
    SCOPED_TRACE(std::string(control.name));
    const HWND handle = Control(control.id);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(::GetParent(handle), window.Handle());
    EXPECT_EQ(::GetDlgCtrlID(handle), win32::MainWindow::ControlNumber(control.id));
    EXPECT_EQ(driver.Text(handle), Wide(control.text));
    EXPECT_EQ(::IsWindowEnabled(handle) != 0, control.enabledAtStart);
    EXPECT_EQ((Style(handle) & WS_TABSTOP) != 0, control.kind != ControlKind::Label);
    switch (control.kind) {
      case ControlKind::Label:
        EXPECT_EQ(_wcsicmp(ClassName(handle).c_str(), L"Static"), 0);
        EXPECT_NE(Style(handle) & SS_NOPREFIX, 0) << "no access keys";
        break;
      case ControlKind::TextBox:
        EXPECT_EQ(_wcsicmp(ClassName(handle).c_str(), L"Edit"), 0);
        EXPECT_EQ(Style(handle) & ES_MULTILINE, 0);
        EXPECT_EQ(Style(handle) & ES_RIGHT, 0) << "texts are left-aligned";
        break;
      case ControlKind::CommandButton:
        EXPECT_EQ(_wcsicmp(ClassName(handle).c_str(), L"Button"), 0);
        EXPECT_EQ(Style(handle) & BS_TYPEMASK, BS_PUSHBUTTON) << "no default button";
        break;
    }
  }
}

TEST_F(MainWindowTest, TheWindowHasItsTitleAFixedBorderAndNoMaximizeBox) {
  EXPECT_EQ(driver.Text(window.Handle()), L"Settings.ini Editor");
  const LONG_PTR style = Style(window.Handle());
  EXPECT_NE(style & WS_CAPTION, 0);
  EXPECT_NE(style & WS_SYSMENU, 0) << "the close box";
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "the window cannot be resized";
}

TEST_F(MainWindowTest, GeometryIsTheTableTimesTheLayoutScaleAtTheWindowsDpi) {
  const auto& form = editor::Form1Description();
  const double scale = window.FontScale() * window.Dpi() / 96.0;
  EXPECT_GE(window.FontScale(), 1.0);
  RECT client{};
  ::GetClientRect(window.Handle(), &client);
  const editor::PixelSize size = editor::ClientSize(form, scale);
  EXPECT_EQ(client.right, size.width);
  EXPECT_EQ(client.bottom, size.height);
  for (const auto& control : form.controls) {
    SCOPED_TRACE(std::string(control.name));
    RECT place{};
    ::GetWindowRect(Control(control.id), &place);
    ::MapWindowPoints(HWND_DESKTOP, window.Handle(), reinterpret_cast<POINT*>(&place), 2);
    const editor::PixelRect expected = editor::ToPixels(control.twips, scale);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right - place.left, expected.width);
    EXPECT_EQ(place.bottom - place.top, expected.height);
  }
}

// Moved to a screen of 144 dpi, the window lays itself out again: a font and geometry half as big
// again, in the same proportions.
TEST_F(MainWindowTest, ADpiChangeLaysTheWindowOutAgainAtTheNewDpi) {
  const double scaleAt96 = window.FontScale();
  RECT suggested{10, 20, 10 + 600, 20 + 400};
  ::SendMessageW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
  ASSERT_EQ(window.Dpi(), 144U);
  EXPECT_NEAR(window.FontScale(), scaleAt96, 0.05) << "the font grew with the dpi";
  const double scale = window.FontScale() * 144 / 96.0;
  RECT client{};
  ::GetClientRect(window.Handle(), &client);
  const editor::PixelSize size = editor::ClientSize(editor::Form1Description(), scale);
  EXPECT_EQ(client.right, size.width);
  EXPECT_EQ(client.bottom, size.height);
  RECT place{};
  ::GetWindowRect(Control(ControlId::txtSN), &place);
  ::MapWindowPoints(HWND_DESKTOP, window.Handle(), reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place.right - place.left,
            editor::ToPixels(editor::DescriptionOf(ControlId::txtSN).twips, scale).width);
  RECT frame{};
  ::GetWindowRect(window.Handle(), &frame);
  EXPECT_EQ(frame.left, suggested.left);
  EXPECT_EQ(frame.top, suggested.top);
}

TEST_F(MainWindowTest, EveryTextShowsWholeInTheControlsFont) {
  const HDC dc = ::GetDC(window.Handle());
  for (const auto& control : editor::Form1Description().controls) {
    SCOPED_TRACE(std::string(control.name));
    const HWND handle = Control(control.id);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(handle, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << "the default GUI font, set on every control";
    const HGDIOBJ previous = ::SelectObject(dc, font);
    const std::wstring text = control.kind == ControlKind::TextBox ? L"-32768" : Wide(control.text);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, previous);
    RECT inside{};
    ::GetClientRect(handle, &inside);
    EXPECT_LE(extent.cx, inside.right);
    EXPECT_LE(extent.cy, inside.bottom);
  }
  ::ReleaseDC(window.Handle(), dc);
}

TEST_F(MainWindowTest, EachLabelStandsJustBeforeItsBoxSoThatItNamesTheBox) {
  for (const editor::BoxField& field : editor::BoxFields()) {
    EXPECT_EQ(::GetWindow(Control(field.box), GW_HWNDPREV), Control(field.label))
        << editor::DescriptionOf(field.box).name;
  }
}

TEST_F(MainWindowTest, TheFocusStartsInTheBottomBoxAndTabGoesUpThroughTheBoxesToLoad) {
  EXPECT_EQ(::GetFocus(), Control(ControlId::txtSLI));
  // Save is disabled until a Load, so the chain skips it.
  for (const ControlId next : {ControlId::txtSMT, ControlId::txtSN, ControlId::txtSCL,
                               ControlId::txtSTI, ControlId::cmdLoad1, ControlId::txtSLI}) {
    driver.Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), Control(next)) << editor::DescriptionOf(next).name;
  }
  driver.Press(VK_TAB, true);
  EXPECT_EQ(::GetFocus(), Control(ControlId::cmdLoad1)) << "Shift+Tab goes back";
}

TEST(FirstFocusTest, KeysTypedTheMomentTheWindowShowsLandInTheBottomBox) {
  ScriptedDialogs dialogs;
  win32::MainWindow window{::GetModuleHandleW(nullptr), dialogs};
  test_support::WindowDriver driver{window};
  window.Show(SW_SHOWNORMAL);
  // Typed before the event loop has run once, as by a player already typing when it appears.
  std::vector<INPUT> keys;
  for (const WORD key : {WORD{'1'}, WORD{'2'}, WORD{'3'}}) {
    for (const DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      input.ki.dwFlags = flags;
      keys.push_back(input);
    }
  }
  // Wine 10 takes input only for the input desktop, and under Wine each test process has a
  // desktop of its own (own_desktop.cpp); on Windows this desktop already is the input one.
  ASSERT_NE(::SwitchDesktop(::GetThreadDesktop(::GetCurrentThreadId())), 0);
  ASSERT_EQ(::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)), keys.size());
  const HWND bottom = window.ControlHandle(ControlId::txtSLI);
  const ULONGLONG giveUp = ::GetTickCount64() + test_support::kPatienceMs;
  while (driver.Text(bottom).size() < 3 && ::GetTickCount64() < giveUp) {
    driver.Pump();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  EXPECT_EQ(driver.Text(bottom), L"123");
  EXPECT_EQ(::GetFocus(), bottom);
  for (const editor::BoxField& field : editor::BoxFields()) {
    if (field.box != ControlId::txtSLI) {
      EXPECT_EQ(driver.Text(field.box), L"") << editor::DescriptionOf(field.box).name;
    }
  }
}

TEST_F(MainWindowTest, AfterALoadTheChainStartsAtSaveAsTheTabIndexGivesIt) {
  Load(file);
  ::SetFocus(Control(ControlId::cmdLoad1));
  const std::vector<ControlId> order = editor::TabOrder();
  ASSERT_EQ(order.front(), ControlId::cmdSave1);
  for (const ControlId next : order) {
    driver.Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), Control(next)) << editor::DescriptionOf(next).name;
  }
}

TEST_F(MainWindowTest, TabSelectsTheWholeTextOfTheBoxItEnters) {
  driver.Type(ControlId::txtSMT, L"12345");
  driver.Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), Control(ControlId::txtSMT));
  EXPECT_EQ(driver.Selection(Control(ControlId::txtSMT)), (std::pair<DWORD, DWORD>{0, 5}));
}

TEST_F(MainWindowTest, EnterAndEscInABoxDoNothing) {
  Load(file);
  driver.Type(ControlId::txtSLI, L"7");
  ::SetFocus(Control(ControlId::txtSLI));
  driver.Press(VK_RETURN);
  driver.Press(VK_ESCAPE);
  EXPECT_EQ(::GetFocus(), Control(ControlId::txtSLI));
  EXPECT_EQ(dialogs.dialogFileNames.size(), 1U) << "Load was not pressed again";
  EXPECT_EQ(ReadBytes(file), kFile) << "Save was not pressed";
  EXPECT_TRUE(::IsWindowVisible(window.Handle()));
}

TEST_F(MainWindowTest, EnterOrSpaceOnAFocusedButtonPressesIt) {
  dialogs.answers.push_back({});
  ::SetFocus(Control(ControlId::cmdLoad1));
  driver.Press(VK_RETURN);
  EXPECT_EQ(dialogs.dialogFileNames.size(), 1U);
}

TEST_F(MainWindowTest, LoadShowsTheFiveValuesAndEnablesSave) {
  Load(file);
  EXPECT_EQ(driver.Text(ControlId::txtSTI), L"-5");
  EXPECT_EQ(driver.Text(ControlId::txtSCL), L"0");
  EXPECT_EQ(driver.Text(ControlId::txtSN), L"120");
  EXPECT_EQ(driver.Text(ControlId::txtSMT), L"32767");
  EXPECT_EQ(driver.Text(ControlId::txtSLI), L"-32768");
  EXPECT_NE(::IsWindowEnabled(Control(ControlId::cmdSave1)), 0);
  ASSERT_EQ(dialogs.dialogFileNames, std::vector<std::string>{""});
  ASSERT_EQ(dialogs.dialogFilters.size(), 2U);
  EXPECT_EQ(dialogs.dialogFilters[0].description, "Setting.ini");
  EXPECT_EQ(dialogs.dialogFilters[0].pattern, "settings.ini");
  EXPECT_EQ(dialogs.dialogFilters[1].description, "All Files (*.*)");
  EXPECT_EQ(dialogs.dialogFilters[1].pattern, "*.*");
  EXPECT_EQ(ReadBytes(file), kFile);
}

// A game below a folder Windows virtualizes: the window shows and saves the copy the game reads.
class VirtualStoreWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Show(SW_SHOWNORMAL);
    driver.Pump();
  }

  void Load(const std::filesystem::path& path) {
    dialogs.answers.push_back(path);
    driver.Click(ControlId::cmdLoad1);
  }

  ScriptedDialogs dialogs;
  win32::MainWindow window{::GetModuleHandleW(nullptr), dialogs};
  test_support::WindowDriver driver{window};
};

TEST_F(VirtualStoreWindowTest, AGameInProgramFilesIsShownAndSavedFromTheCopyTheGameReads) {
  for (const wchar_t* under : {L"C:\\Program Files (x86)", L"C:\\Program Files"}) {
    const test_support::GameFolder game(under, test_support::kGameOriginal);
    game.LayCopy(test_support::kGameCopy);
    Load(game.original);
    EXPECT_EQ(driver.Text(ControlId::txtSCL), L"2");
    driver.Type(ControlId::txtSCL, L"9");
    driver.Click(ControlId::cmdSave1);
    EXPECT_TRUE(dialogs.reports.empty());
    EXPECT_EQ(ReadBytes(game.copy)[4], 9);
    EXPECT_EQ(ReadBytes(game.original), test_support::kGameOriginal);
  }
}

TEST_F(VirtualStoreWindowTest, ASaveRefusedInProgramFilesWithNoCopySaysWhyAndWhatToDo) {
  const test_support::GameFolder game(L"C:\\Program Files (x86)", test_support::kGameOriginal);
  test_support::MakeReadOnly(game.original);
  Load(game.original);
  EXPECT_EQ(driver.Text(ControlId::txtSCL), L"1");
  driver.Type(ControlId::txtSCL, L"9");
  driver.Click(ControlId::cmdSave1);
  ASSERT_EQ(dialogs.reports.size(), 1U);
  const errors::RunTimeError& report = dialogs.reports.front();
  EXPECT_EQ(report.Code(), errors::ErrorCode::PermissionDenied);
  EXPECT_NE(report.Detail().find("Windows lets only administrators change files in this folder"),
            std::string::npos)
      << report.Detail();
  EXPECT_EQ(ReadBytes(game.original), test_support::kGameOriginal);
  EXPECT_EQ(driver.Text(ControlId::txtSCL), L"9") << "typed texts are never lost";
}

TEST_F(MainWindowTest, CancelLeavesTheBoxesEmptyAndSaveDisabled) {
  Load({});
  for (const editor::BoxField& field : editor::BoxFields()) {
    EXPECT_EQ(driver.Text(field.box), L"");
  }
  EXPECT_EQ(::IsWindowEnabled(Control(ControlId::cmdSave1)), 0);
  EXPECT_TRUE(dialogs.reports.empty());
}

// Only the editor guards Save: a click on the disabled button that still reaches the window, as
// an accessibility tool may send it, writes and asks nothing.
TEST_F(MainWindowTest, ASaveCommandBeforeAnyLoadDoesNothing) {
  driver.Type(ControlId::txtSN, L"9");
  ::SendMessageW(window.Handle(), WM_COMMAND,
                 MAKEWPARAM(win32::MainWindow::ControlNumber(ControlId::cmdSave1), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(ControlId::cmdSave1)));
  driver.Pump();
  EXPECT_TRUE(dialogs.reports.empty());
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(window.Form().FilePath().empty());
  EXPECT_EQ(::IsWindowEnabled(Control(ControlId::cmdSave1)), 0);
  EXPECT_EQ(ReadBytes(file), kFile);
}

TEST_F(MainWindowTest, SaveWritesTheTypedTextsAndLeavesThemAsTyped) {
  Load(file);
  driver.Type(ControlId::txtSTI, L"12abc");
  driver.Type(ControlId::txtSCL, L" 7 ");
  driver.Type(ControlId::txtSN, L"1 000");
  driver.Type(ControlId::txtSMT, L"-4.5");
  driver.Type(ControlId::txtSLI, L"");
  driver.Click(ControlId::cmdSave1);
  EXPECT_TRUE(dialogs.reports.empty());
  const Bytes expected{0x11, 0x11, 0x0C, 0x00, 0x07, 0x00, 0x22, 0x22,
                       0xE8, 0x03, 0xFC, 0xFF, 0x00, 0x00, 0x33, 0x33};
  EXPECT_EQ(ReadBytes(file), expected);
  EXPECT_EQ(driver.Text(ControlId::txtSTI), L"12abc");
}

TEST_F(MainWindowTest, AnOverflowIsReportedAndTheBoxTakesTheFocusWithItsTextSelected) {
  Load(file);
  driver.Type(ControlId::txtSN, L"40000");
  driver.Click(ControlId::cmdSave1);
  ASSERT_EQ(dialogs.reports.size(), 1U);
  const errors::RunTimeError& report = dialogs.reports.front();
  EXPECT_EQ(report.Code(), errors::ErrorCode::Overflow);
  EXPECT_NE(report.Detail().find("Maximal number of tanks at the same time:"), std::string::npos);
  EXPECT_NE(report.Detail().find("\"40000\""), std::string::npos);
  EXPECT_EQ(ReadBytes(file), kFile);
  EXPECT_EQ(::GetFocus(), Control(ControlId::txtSN));
  EXPECT_EQ(driver.Selection(Control(ControlId::txtSN)), (std::pair<DWORD, DWORD>{0, 5}));
  EXPECT_EQ(driver.Text(ControlId::txtSN), L"40000");
}

TEST_F(MainWindowTest, AFailedLoadIsReportedAndSaveStillGoesToTheFirstFile) {
  Load(file);
  driver.Type(ControlId::txtSLI, L"9");
  const auto lost = folder / "gone" / "settings.ini";
  Load(lost);
  ASSERT_EQ(dialogs.reports.size(), 1U);
  EXPECT_EQ(dialogs.reports.front().Code(), errors::ErrorCode::PathNotFound);
  EXPECT_NE(dialogs.reports.front().Detail().find(settings_file::PathText(lost)),
            std::string::npos);
  EXPECT_EQ(driver.Text(ControlId::txtSLI), L"9") << "typed texts are never lost";
  driver.Click(ControlId::cmdSave1);
  EXPECT_EQ(ReadBytes(file)[12], 9);
  EXPECT_FALSE(std::filesystem::exists(lost.parent_path()));
}

TEST_F(MainWindowTest, ASecondLoadReplacesTheBoxesEditsIncluded) {
  const auto second = folder / "second.ini";
  WriteBytes(second, Bytes(14, 0));
  Load(file);
  driver.Type(ControlId::txtSTI, L"555");
  Load(second);
  EXPECT_EQ(driver.Text(ControlId::txtSTI), L"0");
  EXPECT_EQ(dialogs.dialogFileNames, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(window.Form().FilePath(), second);
}

}  // namespace
