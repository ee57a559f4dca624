#pragma once

namespace settings_file {

// While one lives, the signals that end a process by default wait: INT, TERM, HUP, QUIT, PIPE and
// XFSZ, or on Windows the console's Ctrl+C and Ctrl+Break. When it goes, those that came take
// their normal course, except XFSZ: it only tells of a write refused as too large, which is
// reported as an error. Signals the process handles or ignores itself are left alone.
class HeldSignals {
 public:
  HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals();
};

}  // namespace settings_file
