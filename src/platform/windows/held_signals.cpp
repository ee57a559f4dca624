#include "settings_file/held_signals.h"

#include <windows.h>

#include <atomic>

namespace settings_file {

namespace {

std::atomic<bool> g_interrupted{false};

// Set once the hold is over, so that a close, log-off or shutdown waiting for it goes on.
HANDLE HoldOver() {
  static const HANDLE over = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  return over;
}

// Runs on a thread of its own when a console event comes. Ctrl+C and Ctrl+Break are noted and
// said to be handled, so the process goes on to its last write. A closing window, log-off and
// shutdown end the process whatever a handler says once it returns, so they wait here for the
// last write (the system allows a handler some seconds); then the system's own handler ends it.
BOOL WINAPI HoldConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_interrupted = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_interrupted = true;
      ::WaitForSingleObject(HoldOver(), INFINITE);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HeldSignals::HeldSignals() {
  g_interrupted = false;
  ::ResetEvent(HoldOver());
  ::SetConsoleCtrlHandler(HoldConsoleEvent, TRUE);
}

HeldSignals::~HeldSignals() {
  ::SetConsoleCtrlHandler(HoldConsoleEvent, FALSE);
  const bool interrupted = g_interrupted;
  ::SetEvent(HoldOver());
  if (interrupted) {
    // What the system's own handler does with any of them.
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  }
}

}  // namespace settings_file
