// The question Save asks when another program has changed the file, as the system's task dialog
// over the real window, answered from the keyboard.
#include <windows.h>

// After windows.h, which they need.
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "errors/run_time_error.h"
#include "support/patience.h"
#include "support/row_name.h"
#include "support/sample_files.h"
#include "support/temp_folder.h"
#include "win32/dialogs.h"
#include "win32/main_window.h"
#include "window_driver.h"

namespace {

using editor::ControlId;
using test_support::Bytes;
using test_support::kPatienceMs;
using test_support::ReadBytes;
using test_support::WindowDriver;
using test_support::WriteBytes;
namespace fs = std::filesystem;
using namespace test_support::save_question;

// How often the question is looked for.
constexpr UINT kPollMs = 50;

// The real question, over the window once it is given in system; the Open dialog answers from a
// script and reports are kept.
class RealQuestion final : public editor::Dialogs {
 public:
  fs::path ChooseFileToOpen(std::span<const editor::FileFilter> /*filters*/,
                            std::string_view /*fileName*/, const fs::path& /*folder*/) override {
    return file;
  }
  void ReportError(const errors::RunTimeError& error) override { reports.push_back(error); }
  std::size_t Ask(const editor::Question& question) override { return system->Ask(question); }

  fs::path file;
  std::vector<errors::RunTimeError> reports;
  // Null until the window exists: the window takes these dialogs in its constructor, and the real
  // ones come from the window. It must be set before the first Save that asks.
  editor::Dialogs* system = nullptr;
};

// What the question showed, and the keys that answered it.
struct Seen {
  // Kept after the dialog has closed, so that the test can check that the handle no longer names a
  // window.
  HWND dialog = nullptr;
  bool ownerDisabled = false;
  std::wstring title;
  // The text of each child window, each followed by a line break, so one search covers message and
  // buttons alike.
  std::wstring texts;
};

// EnumChildWindows passes the string through as an LPARAM; returning TRUE keeps the enumeration
// going.
BOOL CALLBACK CollectTexts(HWND child, LPARAM texts) {
  reinterpret_cast<std::wstring*>(texts)->append(WindowDriver::Text(child)).append(L"\n");
  return TRUE;
}

// The dialog's keys, posted to the control with the focus as the keyboard would send them.
void PostKey(WPARAM key, bool alt = false) {
  // GetFocus sees only the calling thread's focus, which works here because the timer callbacks
  // run on the thread that owns the dialog.
  const HWND focus = ::GetFocus();
  // Bit 29 says that Alt is down and the low 1 is the repeat count. The release adds bit 30, the
  // key was down before, and bit 31, it is going up. Posting rather than sending takes the keys
  // through the dialog's message loop, where Tab, Enter and Alt with a letter get their meaning.
  const LPARAM context = alt ? (1L << 29) : 0;
  ::PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, context | 1);
  ::PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key,
                 context | 1 | (1L << 30) | static_cast<LPARAM>(1UL << 31));
}

// The test's answer, run by a thread timer inside the question's own message loop.
std::function<void(HWND)> g_keys;
// Global because a timer callback gets no argument of the test's own. The tests reset it before
// each question, so that none passes on what an earlier one saw.
Seen g_seen;
int g_waitedMs = 0;
bool g_guardFired = false;

// Ends a question the keys did not answer, so that the test fails instead of hanging.
void CALLBACK EndTheQuestion(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  ::KillTimer(nullptr, timer);
  // When the keys have done their work, the handle is no window any more and the guard ends
  // without a trace.
  if (::IsWindow(g_seen.dialog) != 0) {
    g_guardFired = true;
    ::EndDialog(g_seen.dialog, IDCANCEL);
  }
}

void CALLBACK LookForTheQuestion(HWND /*window*/, UINT /*message*/, UINT_PTR timer,
                                 DWORD /*time*/) {
  const HWND dialog = WindowDriver::ShownDialog();
  // Counts polls rather than reading a clock: after 20 calls at 50 ms it stands at 1000.
  g_waitedMs += static_cast<int>(kPollMs);
  if (dialog == nullptr) {
    // Giving up leaves g_seen.dialog null, which the test's first assertion after the click
    // reports. Otherwise the timer would go on into later message loops.
    if (g_waitedMs > kPatienceMs) {
      ::KillTimer(nullptr, timer);
    }
    return;
  }
  ::KillTimer(nullptr, timer);
  // Everything is read before the keys are posted, since the answer destroys the dialog and
  // enables its owner again.
  g_seen.dialog = dialog;
  g_seen.title = WindowDriver::Text(dialog);
  ::EnumChildWindows(dialog, CollectTexts, reinterpret_cast<LPARAM>(&g_seen.texts));
  g_seen.ownerDisabled = ::IsWindowEnabled(::GetWindow(dialog, GW_OWNER)) == 0;
  ::SetTimer(nullptr, 0, kPatienceMs, EndTheQuestion);
  // The guard timer is already set here, so keys that do nothing cannot leave the dialog open for
  // good.
  g_keys(dialog);
}

// One row: what happens to the file behind the editor's back, the keys that answer, and what file
// and window must hold afterwards.
struct KeyCase {
  const char* name;
  // Whether the file is removed after the Load instead of rewritten with other bytes; this decides
  // which question Save asks.
  bool deleted;
  std::function<void(HWND)> keys;
  // The file after the answer, or none when nothing may stand there.
  std::optional<Bytes> after;
  // What txtSN must show after the answer.
  std::wstring tanksBox;
};

// GoogleTest finds this by its name and prints the row's name in place of the object's raw bytes.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

// Only Reload takes the box from the loaded 5 to the file's 30. Esc and Enter leave the file just
// as the other program left it, or gone.
const std::array kKeyCases{
    KeyCase{"AltOOverwrites", false, [](HWND) { PostKey('O', true); }, kOverwritten, L"5"},
    KeyCase{"AltRReloads", false, [](HWND) { PostKey('R', true); }, kChanged, L"30"},
    KeyCase{"EscCancels", false, [](HWND) { PostKey(VK_ESCAPE); }, kChanged, L"5"},
    KeyCase{"EnterTakesCancelTheDefault", false, [](HWND) { PostKey(VK_RETURN); }, kChanged, L"5"},
    KeyCase{"TabToOverwriteThenEnter", false,
            [](HWND) {
              // From Cancel, the last answer, Tab goes round to the first.
              PostKey(VK_TAB);
              // Both keys are posted before either is handled; they are taken in order, so Enter
              // meets the focus that Tab has moved.
              PostKey(VK_RETURN);
            },
            kOverwritten, L"5"},
    KeyCase{"AltCCreatesTheDeletedFile", true, [](HWND) { PostKey('C', true); }, kCreated, L"5"},
    KeyCase{"EscLeavesTheDeletedFileGone", true, [](HWND) { PostKey(VK_ESCAPE); }, std::nullopt,
            L"5"},
};

// The folder is a base class and so outlives the members: the window is gone before its files are
// removed.
class Win32QuestionTest : public ::testing::TestWithParam<KeyCase>,
                          protected test_support::SettingsFolder {
 protected:
  // Leaves each test with a file loaded, 5 in txtSN and an unsaved 21 in txtSCL.
  void SetUp() override {
    WriteBytes(file, kLoaded);
    dialogs.file = file;
    dialogs.system = &window.RealDialogs();
    window.Show(SW_SHOWNORMAL);
    driver.Pump();
    driver.Click(ControlId::cmdLoad1);
    ASSERT_EQ(driver.Text(ControlId::txtSN), L"5");
    driver.Type(ControlId::txtSCL, L"21");
    g_seen = {};
    g_waitedMs = 0;
    g_guardFired = false;
  }

  // The order matters: the window is built on dialogs and the driver on the window, and they are
  // destroyed in reverse.
  RealQuestion dialogs;
  win32::MainWindow window{::GetModuleHandleW(nullptr), dialogs};
  WindowDriver driver{window};
};

TEST_P(Win32QuestionTest, TheTaskDialogNamesTheChangedBoxAndEachKeyDoesWhatItSays) {
  const KeyCase& row = GetParam();
  if (row.deleted) {
    fs::remove(file);
  } else {
    WriteBytes(file, kChanged);
  }
  // Keys and timer must be in place before the click, which does not return until the question has
  // been answered.
  g_keys = row.keys;
  ::SetTimer(nullptr, 0, kPollMs, LookForTheQuestion);
  driver.Click(ControlId::cmdSave1);

  // Fatal, because the checks below read what was seen of the dialog.
  ASSERT_NE(g_seen.dialog, nullptr) << "the question appeared";
  EXPECT_FALSE(g_guardFired) << "the keys did not answer it";
  EXPECT_FALSE(::IsWindow(g_seen.dialog)) << "and was answered";
  EXPECT_TRUE(g_seen.ownerDisabled) << "over the window, modal";
  EXPECT_EQ(g_seen.title, L"Settings.ini Editor");
  EXPECT_NE(g_seen.texts.find(file.wstring()), std::wstring::npos) << g_seen.texts;
  if (row.deleted) {
    EXPECT_NE(g_seen.texts.find(L"no longer exists"), std::wstring::npos) << g_seen.texts;
    // The ampersand marks the letter that Alt picks, so this also ties the button to the key the
    // row presses.
    EXPECT_NE(g_seen.texts.find(L"&Create"), std::wstring::npos) << g_seen.texts;
  } else {
    // 30 is what kChanged holds and 5 what SetUp saw after the Load, the same two numbers the rows
    // expect in the box.
    EXPECT_NE(g_seen.texts.find(
                  L"Maximal number of tanks at the same time: 30 in the file, 5 when loaded."),
              std::wstring::npos)
        << g_seen.texts;
    EXPECT_NE(g_seen.texts.find(L"&Overwrite"), std::wstring::npos) << g_seen.texts;
    EXPECT_NE(g_seen.texts.find(L"&Reload"), std::wstring::npos) << g_seen.texts;
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(dialogs.reports.empty()) << dialogs.reports.front().what();
  if (row.after.has_value()) {
    EXPECT_EQ(ReadBytes(file), *row.after);
  } else {
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_EQ(driver.Text(ControlId::txtSN), row.tanksBox);
  EXPECT_EQ(window.Form().FilePath(), file);
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32QuestionTest, ::testing::ValuesIn(kKeyCases),
                         test_support::RowName());

// Another game's text settings.ini, and the same after a Write of "21" into "Current level:".
const Bytes kTextFile = [] {
  const std::string text = "[General]\r\nLevel=3\r\nSound=1\r\n";
  return Bytes(text.begin(), text.end());
}();
// Record 3, txtSCL's, is the two bytes from offset 4, low byte first: 21 is stored as 21, 0 and
// replaces the "er" of "[General]".
const Bytes kTextWritten = [] {
  Bytes bytes = kTextFile;
  bytes[4] = 21;
  bytes[5] = 0;
  return bytes;
}();

// The 3421 is text read as a number: txtSN's record 5 starts at offset 8, where "]" (93) and a
// carriage return (13) give 93 + 13 * 256 = 3421. The test does not read deleted, so it stays
// false.
const std::array kTextKeyCases{
    KeyCase{"AltWWrites", false, [](HWND) { PostKey('W', true); }, kTextWritten, L"3421"},
    KeyCase{"EscCancels", false, [](HWND) { PostKey(VK_ESCAPE); }, kTextFile, L"3421"},
    KeyCase{"EnterTakesCancelTheDefault", false, [](HWND) { PostKey(VK_RETURN); }, kTextFile,
            L"3421"},
};

// A type of its own lets the same fixture run with a second list of rows; SetUp has already loaded
// the binary file when the test begins.
class Win32TextQuestionTest : public Win32QuestionTest {};

TEST_P(Win32TextQuestionTest, AFileThatHoldsTextIsAskedAboutAndEachKeyDoesWhatItSays) {
  const KeyCase& row = GetParam();
  WriteBytes(file, kTextFile);
  driver.Click(ControlId::cmdLoad1);
  // Typed again, since the 21 from SetUp belonged to the file loaded before this one.
  driver.Type(ControlId::txtSCL, L"21");
  g_keys = row.keys;
  ::SetTimer(nullptr, 0, kPollMs, LookForTheQuestion);
  driver.Click(ControlId::cmdSave1);

  ASSERT_NE(g_seen.dialog, nullptr) << "the question appeared";
  EXPECT_FALSE(g_guardFired) << "the keys did not answer it";
  EXPECT_TRUE(g_seen.ownerDisabled) << "over the window, modal";
  EXPECT_EQ(g_seen.title, L"Settings.ini Editor");
  // Offsets count from 0: record 2 starts at byte 2 and record 7 ends at byte 13.
  EXPECT_NE(g_seen.texts.find(L"The file \"" + file.wstring() +
                              L"\" holds text, and the game's settings file never does; Save "
                              L"would change bytes 2 to 13 of it."),
            std::wstring::npos)
      << g_seen.texts;
  EXPECT_NE(g_seen.texts.find(L"&Write"), std::wstring::npos) << g_seen.texts;
  EXPECT_TRUE(dialogs.reports.empty()) << dialogs.reports.front().what();
  // Each text row names the bytes to expect, so after can be read without asking whether it holds
  // any.
  EXPECT_EQ(ReadBytes(file), *row.after);
  EXPECT_EQ(driver.Text(ControlId::txtSN), row.tanksBox);
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32TextQuestionTest, ::testing::ValuesIn(kTextKeyCases),
                         test_support::RowName());

// The first Load from a script, the next through the real Open dialog over the window, once it
// is given in system.
class RealSecondOpen final : public editor::Dialogs {
 public:
  fs::path ChooseFileToOpen(std::span<const editor::FileFilter> filters, std::string_view fileName,
                            const fs::path& folder) override {
    // exchange empties first while handing back its old value, so the first call returns file and
    // the next ones go to the real dialog.
    return std::exchange(first, fs::path()).empty()
               ? system->ChooseFileToOpen(filters, fileName, folder)
               : file;
  }
  void ReportError(const errors::RunTimeError& error) override { system->ReportError(error); }
  std::size_t Ask(const editor::Question& question) override { return system->Ask(question); }

  fs::path file;
  // Only its being empty or not counts; the path handed back is file.
  fs::path first;
  editor::Dialogs* system = nullptr;
};

TEST(Win32OpenFolderTest, AfterALoadTheRealOpenDialogStartsInTheLoadedFilesFolder) {
  test_support::TempFolder folder;
  const fs::path game = folder / "game";
  fs::create_directory(game);
  RealSecondOpen dialogs;
  dialogs.file = game / "settings.ini";
  dialogs.first = dialogs.file;
  WriteBytes(dialogs.file, kLoaded);
  win32::MainWindow window(::GetModuleHandleW(nullptr), dialogs);
  // Needed before the second Load, which is the first to reach system.
  dialogs.system = &window.RealDialogs();
  WindowDriver driver(window);
  window.Show(SW_SHOWNORMAL);
  driver.Pump();
  driver.Click(ControlId::cmdLoad1);
  ASSERT_EQ(window.Form().FilePath(), dialogs.file);

  std::wstring shownFolder(MAX_PATH, L'\0');
  g_seen = {};
  g_waitedMs = 0;
  g_keys = [&](HWND dialog) {
    // The dialog writes the folder into the buffer and returns its length with the terminator, or
    // a negative number on failure.
    const auto length = ::SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH,
                                       reinterpret_cast<LPARAM>(shownFolder.data()));
    // For C:\a the result is 5, which leaves 4 characters; a failure leaves an empty path, which
    // fails the comparison below.
    shownFolder.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  ::SetTimer(nullptr, 0, kPollMs, LookForTheQuestion);
  driver.Click(ControlId::cmdLoad1);
  ASSERT_NE(g_seen.dialog, nullptr) << "the Open dialog appeared";
  std::error_code notThere;
  // Compares the folders themselves, not their spelling, so a short name or other letter case
  // still matches. With the error code, a path that does not exist gives false instead of
  // throwing.
  EXPECT_TRUE(fs::equivalent(fs::path(shownFolder), game, notThere))
      << fs::path(shownFolder).string();
  EXPECT_EQ(window.Form().FilePath(), dialogs.file) << "cancelled";
}

}  // namespace
