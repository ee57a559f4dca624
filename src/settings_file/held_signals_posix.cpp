#include <array>
#include <csignal>

#include "settings_file/held_signals.h"

namespace settings_file {

namespace {

constexpr std::array kHeld{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// Which held signals came; written by the handler, on whatever thread it runs.
std::array<volatile std::sig_atomic_t, kHeld.size()> g_arrived{};
// The dispositions the hold replaced, and which it did replace.
std::array<struct sigaction, kHeld.size()> g_previous{};
std::array<bool, kHeld.size()> g_replaced{};

void NoteArrival(int signal) {
  for (std::size_t i = 0; i < kHeld.size(); ++i) {
    if (kHeld[i] == signal) {
      g_arrived[i] = 1;
    }
  }
}

}  // namespace

// A handler rather than a blocked mask: a mask holds a signal only on the thread that sets it,
// and the editor's other threads would take it and end the process.
HeldSignals::HeldSignals() {
  struct sigaction note = {};
  note.sa_handler = NoteArrival;
  note.sa_flags = SA_RESTART;
  sigemptyset(&note.sa_mask);
  for (const int signal : kHeld) {
    sigaddset(&note.sa_mask, signal);
  }
  for (std::size_t i = 0; i < kHeld.size(); ++i) {
    g_arrived[i] = 0;
    g_replaced[i] = false;
    if (::sigaction(kHeld[i], &note, &g_previous[i]) != 0) {
      continue;
    }
    const bool byDefault =
        (g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_DFL;
    if (byDefault) {
      g_replaced[i] = true;
    } else {
      ::sigaction(kHeld[i], &g_previous[i], nullptr);
    }
  }
}

HeldSignals::~HeldSignals() {
  for (std::size_t i = 0; i < kHeld.size(); ++i) {
    if (g_replaced[i]) {
      ::sigaction(kHeld[i], &g_previous[i], nullptr);
    }
  }
  for (std::size_t i = 0; i < kHeld.size(); ++i) {
    if (g_replaced[i] && g_arrived[i] != 0 && kHeld[i] != SIGXFSZ) {
      std::raise(kHeld[i]);
    }
  }
}

}  // namespace settings_file
