#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "errors/run_time_error.h"
#include "fault_files.h"
#include "settings_file/record_rules.h"
#include "support/failing_record_file.h"

// The faults the suite causes, as tables that the core's and every front end's tests run; the Save
// and Load rows are each platform's own, the injected ones are shared.
namespace faults {

// A Save into a file that has become impossible to write, as the unprivileged user.
struct SaveFault {
  const char* name;
  // Returns the path to load.
  std::function<std::filesystem::path(const FaultFiles&)> prepare;
  std::function<void(FaultFiles&, const std::filesystem::path& loaded)> breakAfterLoad;
  int number;
  // The system's reason, as PathLine takes it.
  std::string reason;
  // Whether the file's original bytes are still there to check, or nothing may stand there.
  bool fileStays;
  // The answer given to the question Save asks before the failure is reported ("&Create" when
  // the file has gone), or none when Save asks nothing.
  const char* answer = nullptr;
};
[[nodiscard]] std::span<const SaveFault> SaveFaults();

// A Load of something that is no settings file the user may read, as the unprivileged user.
struct LoadFault {
  const char* name;
  // Returns the path to load.
  std::function<std::filesystem::path(const FaultFiles&)> make;
  int number;
  std::string reason;
};
[[nodiscard]] std::span<const LoadFault> LoadFaults();
// The row both systems share: a folder where the file was to be.
[[nodiscard]] LoadFault FolderLoadFault();

// The step at which an injected file fails as the OS would.
using Step = test_support::FailingRecordFile::Step;

// A Save whose file fails midway, injected through the file layer's seam.
struct InjectedFault {
  const char* name;
  Step step;
  int number;
  const char* reason;
  // The file after the failed Save: a write that failed midway has put back what it changed.
  test_support::Bytes after;
};
[[nodiscard]] std::span<const InjectedFault> InjectedSaveFaults();

// The seam: opens the real file, which fails once at the step given while armed.
struct Injector {
  [[nodiscard]] settings_file::RecordFileOpener Opener();
  bool armed = false;
  Step step = Step::Read;
};

// The file after fault's failed Save: its original bytes, or nothing where nothing may stand.
void ExpectTheFileKept(const SaveFault& fault, const std::filesystem::path& file);

// The line of a report after its number and description: the path quoted, and the OS's reason
// where it says more than the description (empty where it does not).
[[nodiscard]] std::string PathLine(const std::filesystem::path& path, const std::string& reason);

// One report among reports, with the error's number and that line.
void ExpectOneReport(std::span<const errors::RunTimeError> reports, int number,
                     const std::filesystem::path& path, const std::string& reason);

void PrintTo(const SaveFault& fault, std::ostream* out);
void PrintTo(const LoadFault& fault, std::ostream* out);
void PrintTo(const InjectedFault& fault, std::ostream* out);

}  // namespace faults
