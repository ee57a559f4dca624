#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/virtual_store_files.h"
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
  const test_support::SettingsFolder game(Bytes{0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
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
    ::SetWindowTextW(name, game.file.c_str());
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  driver.Click(ControlId::cmdLoad1);
  ASSERT_EQ(g_dialogsSeen.size(), 1U) << "the Open dialog appeared";
  EXPECT_TRUE(windowDisabled) << "the dialog is modal over the window";
  EXPECT_EQ(fileNameShown, L"");
  EXPECT_EQ(filtersShown, (std::vector<std::wstring>{L"Setting.ini", L"All Files (*.*)"}));
  EXPECT_EQ(driver.Text(ControlId::txtSTI), L"42");
  EXPECT_EQ(window.Form().FilePath(), game.file);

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
  EXPECT_EQ(test_support::ReadBytes(game.file),
            (Bytes{0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The steps a user takes through the dialogs one command shows, each in the first shown dialog
// that it is for; once all are taken, any other dialog is cancelled, so a dialog that was not
// expected fails the test instead of waiting for someone.
struct Step {
  std::function<bool(HWND)> isFor;
  std::function<void(HWND)> take;
};
std::vector<Step> g_steps;
std::size_t g_stepsTaken = 0;

bool IsOpenDialog(HWND dialog) { return ::GetDlgItem(dialog, cmb1) != nullptr; }
bool IsMessageBox(HWND dialog) { return !IsOpenDialog(dialog); }

HWND ShownDialogThat(const std::function<bool(HWND)>& isFor) {
  struct Search {
    const std::function<bool(HWND)>* isFor;
    HWND found;
  } search{&isFor, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* looking = reinterpret_cast<Search*>(data);
        wchar_t name[16]{};
        ::GetClassNameW(window, name, 16);
        if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window) != 0 &&
            (*looking->isFor)(window)) {
          looking->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CALLBACK TakeTheNextStep(HWND /*window*/, UINT /*message*/, UINT_PTR /*timer*/,
                              DWORD /*time*/) {
  if (g_stepsTaken == g_steps.size()) {
    if (const HWND unexpected = ShownDialogThat([](HWND) { return true; })) {
      ::PostMessageW(unexpected, WM_COMMAND, IDCANCEL, 0);
    }
    return;
  }
  if (const HWND dialog = ShownDialogThat(g_steps[g_stepsTaken].isFor)) {
    const Step& step = g_steps[g_stepsTaken++];
    step.take(dialog);
  }
}

// Takes steps through the dialogs that the command shows, on a timer inside their own loops.
class Steps {
 public:
  explicit Steps(std::vector<Step> steps) : m_timer(::SetTimer(nullptr, 0, 50, TakeTheNextStep)) {
    g_steps = std::move(steps);
    g_stepsTaken = 0;
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  ~Steps() {
    ::KillTimer(nullptr, m_timer);
    g_steps.clear();
  }

 private:
  UINT_PTR m_timer;
};

HWND FileNameField(HWND dialog) {
  const HWND name = ::GetDlgItem(dialog, cmb13);
  return name != nullptr ? name : ::GetDlgItem(dialog, edt1);
}

std::vector<std::wstring> FiltersIn(HWND dialog) {
  std::vector<std::wstring> filters;
  const HWND types = ::GetDlgItem(dialog, cmb1);
  for (int i = 0; i < ::SendMessageW(types, CB_GETCOUNT, 0, 0); ++i) {
    filters.push_back(ComboText(types, i));
  }
  return filters;
}

std::wstring FolderShownIn(HWND dialog) {
  std::wstring folder(MAX_PATH, L'\0');
  const auto length =
      ::SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder.data()));
  folder.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
  return folder;
}

const std::vector<std::wstring> kFilters{L"Setting.ini", L"All Files (*.*)"};

// A game that made its settings.ini on its first run, as a legacy program in Program Files:
// Windows' copy is all there is.
TEST(SystemDialogsTest, TheRealOpenDialogTakesTheNameOfAFileOnlyWindowsCopyHolds) {
  const test_support::GameFolder game(L"C:\\Program Files (x86)", test_support::kGameOriginal);
  game.LayCopy(test_support::kGameCopy);
  std::filesystem::remove(game.original);
  win32::MainWindow window(::GetModuleHandleW(nullptr));
  WindowDriver driver(window);
  window.Show(SW_SHOWNORMAL);
  driver.Pump();

  std::vector<std::wstring> filtersShown;
  std::wstring title;
  {
    const Steps steps({{IsOpenDialog, [&](HWND dialog) {
                          filtersShown = FiltersIn(dialog);
                          title = WindowDriver::Text(dialog);
                          ::SetWindowTextW(FileNameField(dialog), game.original.c_str());
                          ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                        }}});
    driver.Click(ControlId::cmdLoad1);
  }
  EXPECT_EQ(filtersShown, kFilters);
  EXPECT_EQ(title, L"Open");
  EXPECT_EQ(driver.Text(ControlId::txtSCL), L"2") << "the copy's value";
  EXPECT_EQ(window.Form().FilePath(), game.original);

  driver.Type(ControlId::txtSCL, L"9");
  driver.Click(ControlId::cmdSave1);
  EXPECT_EQ(test_support::ReadBytes(game.copy)[4], 9);
  EXPECT_FALSE(std::filesystem::exists(game.original)) << "the original made";

  // The next Load starts in the game's folder, with only the typed name to take there.
  std::wstring folderShown;
  {
    const Steps steps({{IsOpenDialog, [&](HWND dialog) {
                          folderShown = FolderShownIn(dialog);
                          ::SetWindowTextW(FileNameField(dialog), L"settings.ini");
                          ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                        }}});
    driver.Click(ControlId::cmdLoad1);
  }
  std::error_code notThere;
  EXPECT_TRUE(std::filesystem::equivalent(folderShown, game.folder, notThere))
      << std::filesystem::path(folderShown).string();
  EXPECT_EQ(driver.Text(ControlId::txtSCL), L"9");
  EXPECT_FALSE(std::filesystem::exists(game.original)) << "the original made";
}

TEST(SystemDialogsTest, TheRealOpenDialogStillRefusesAMissingFileElsewhere) {
  const test_support::SettingsFolder game;
  const auto& missing = game.file;
  win32::MainWindow window(::GetModuleHandleW(nullptr));
  WindowDriver driver(window);
  window.Show(SW_SHOWNORMAL);
  driver.Pump();

  std::wstring refusal;
  std::vector<std::wstring> filtersShownAgain;
  {
    const Steps steps({{IsOpenDialog,
                        [&](HWND dialog) {
                          ::SetWindowTextW(FileNameField(dialog), missing.c_str());
                          ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                        }},
                       {IsMessageBox,
                        [&](HWND box) {
                          ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&refusal));
                          ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                        }},
                       {IsOpenDialog, [&](HWND dialog) {
                          filtersShownAgain = FiltersIn(dialog);
                          ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                        }}});
    driver.Click(ControlId::cmdLoad1);
    EXPECT_EQ(g_stepsTaken, 3U) << "the refusal, then the dialog again";
  }
  EXPECT_NE(refusal, L"") << "the refusal says why";
  EXPECT_EQ(filtersShownAgain, kFilters);
  EXPECT_EQ(window.Form().FilePath(), std::filesystem::path()) << "nothing loaded";
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a file made";
}

}  // namespace
