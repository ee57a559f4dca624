#pragma once

#include <memory>

namespace settings_file {

// While one lives, every signal that ends a process by default waits, but for KILL and STOP and the
// faults a program raises on itself (SEGV and the like); on Windows, the console's Ctrl+C and
// Ctrl+Break, its window closing, log-off and shutdown wait. When it goes, those that came take
// their normal course, except XFSZ: it only tells of a write refused as too large, which is
// reported as an error. Signals the process handles or ignores itself are left alone.
class HeldSignals {
 public:
  HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals();
};

// The hold in force, or a new one if none is: a write and the report of its failure share one
// hold, so that a signal that came meanwhile takes its course only once both are done.
[[nodiscard]] std::shared_ptr<const HeldSignals> HoldSignals();

}  // namespace settings_file
