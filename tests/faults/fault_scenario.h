#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/form1.h"
#include "fault_files.h"
#include "settings_file/record_rules.h"
#include "support/scripted_view.h"

namespace faults {

// The window on a fault case's files, driven through its commands.
struct Scenario : FaultFiles {
  explicit Scenario(settings_file::RecordFileOpener open = settings_file::OpenRecordFile);

  // Loads path through the Open dialog.
  void Load(const std::filesystem::path& path);
  void TypeAll();

  // The state a failed command must leave: the last good file, Save enabled, the texts as typed.
  void ExpectNothingLost(const std::filesystem::path& loaded) const;
  // One report, with the error's number, the path quoted and the OS's reason.
  void ExpectOneReport(int number, const std::filesystem::path& path,
                       const std::string& reason) const;

  test_support::ScriptedView view;
  editor::Form1 form;
};

// Runs scenario in a child as an unprivileged user; its expectations are checked there and a
// failure there fails the calling test. A child that hangs is ended after a bounded time.
void ExpectAsNobody(const std::function<void()>& scenario);

}  // namespace faults
