#include <windows.h>

#include <atomic>

#include "settings_file/held_signals.h"

namespace settings_file {

namespace {

std::atomic<bool> g_interrupted{false};

// Runs on a thread of its own when the console's Ctrl+C or Ctrl+Break comes: notes it and says it
// has been handled, so the process goes on to its last write.
BOOL WINAPI NoteInterruption(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    g_interrupted = true;
    return TRUE;
  }
  return FALSE;
}

}  // namespace

HeldSignals::HeldSignals() {
  g_interrupted = false;
  ::SetConsoleCtrlHandler(NoteInterruption, TRUE);
}

HeldSignals::~HeldSignals() {
  ::SetConsoleCtrlHandler(NoteInterruption, FALSE);
  if (g_interrupted) {
    // What the system's own handler does with either.
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  }
}

}  // namespace settings_file
