#include "settings_file/held_signals.h"

#include <array>
#include <csignal>
#include <vector>

namespace settings_file {

namespace {

// Every signal whose default action ends the process, but for KILL and STOP, which cannot be
// caught, and the faults a program raises on itself (SEGV, BUS, FPE, ILL, TRAP, SYS, ABRT): the
// real-time ones are added from SIGRTMIN on, as the C library fixes where they start.
constexpr std::array kHeldBesidesRealTime{
    SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM, SIGUSR1,
    SIGUSR2,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

constexpr int kSignalSlots = NSIG;

const std::vector<int>& HeldSignalNumbers() {
  static const std::vector<int> held = [] {
    std::vector<int> signals(kHeldBesidesRealTime.begin(), kHeldBesidesRealTime.end());
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < kSignalSlots; ++signal) {
      signals.push_back(signal);
    }
    return signals;
  }();
  return held;
}

// Which held signals came, by number; written by the handler, on whatever thread it runs.
std::array<volatile std::sig_atomic_t, kSignalSlots> g_arrived{};
// The dispositions the hold replaced, and which it did replace.
std::array<struct sigaction, kSignalSlots> g_previous{};
std::array<bool, kSignalSlots> g_replaced{};

void NoteArrival(int signal) {
  if (signal > 0 && signal < kSignalSlots) {
    g_arrived[static_cast<std::size_t>(signal)] = 1;
  }
}

}  // namespace

// A handler rather than a blocked mask: a mask holds a signal only on the thread that sets it,
// and the editor's other threads would take it and end the process.
HeldSignals::HeldSignals() {
  const std::vector<int>& held = HeldSignalNumbers();
  struct sigaction note = {};
  note.sa_handler = NoteArrival;
  note.sa_flags = SA_RESTART;
  sigemptyset(&note.sa_mask);
  for (const int signal : held) {
    sigaddset(&note.sa_mask, signal);
  }
  for (const int signal : held) {
    const auto slot = static_cast<std::size_t>(signal);
    g_arrived[slot] = 0;
    g_replaced[slot] = false;
    if (::sigaction(signal, &note, &g_previous[slot]) != 0) {
      continue;
    }
    const bool byDefault =
        (g_previous[slot].sa_flags & SA_SIGINFO) == 0 && g_previous[slot].sa_handler == SIG_DFL;
    if (byDefault) {
      g_replaced[slot] = true;
    } else {
      ::sigaction(signal, &g_previous[slot], nullptr);
    }
  }
}

HeldSignals::~HeldSignals() {
  const std::vector<int>& held = HeldSignalNumbers();
  for (const int signal : held) {
    if (g_replaced[static_cast<std::size_t>(signal)]) {
      ::sigaction(signal, &g_previous[static_cast<std::size_t>(signal)], nullptr);
    }
  }
  for (const int signal : held) {
    const auto slot = static_cast<std::size_t>(signal);
    if (g_replaced[slot] && g_arrived[slot] != 0 && signal != SIGXFSZ) {
      std::raise(signal);
    }
  }
}

}  // namespace settings_file
