#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/form1.h"
#include "settings_file/record_file.h"
#include "support/scripted_view.h"
#include "support/temp_folder.h"

namespace faults {

// What the user has typed into the five boxes, from the top one down.
inline constexpr std::array<const char*, 5> kTyped{"101", "-202", "7.5", "1e3", " 32767 "};
// The settings file every scenario starts from: no byte equals what a Save of kTyped writes.
inline const test_support::Bytes kOriginal{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
                                           0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD,
                                           0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3};
// kOriginal after a Save of kTyped.
inline const test_support::Bytes kSaved{0xA0, 0xA1, 101,  0,    0x36, 0xFF, 0xA6, 0xA7, 8,    0,
                                        0xE8, 0x03, 0xFF, 0x7F, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3};

// A window on a settings file in a folder of its own, driven through its commands.
struct Scenario {
  explicit Scenario(settings_file::RecordFileOpener open = settings_file::OpenRecordFile);

  // Loads path through the Open dialog.
  void Load(const std::filesystem::path& path);
  void TypeAll();

  // The state a failed command must leave: the last good file, Save enabled, the texts as typed.
  void ExpectNothingLost(const std::filesystem::path& loaded) const;
  // One report, with the error's number, the path quoted and the OS's reason.
  void ExpectOneReport(int number, const std::filesystem::path& path,
                       const std::string& reason) const;

  test_support::TempFolder root;
  std::filesystem::path folder = root / "game";
  std::filesystem::path file = folder / "settings.ini";
  test_support::ScriptedView view;
  editor::Form1 form;
};

// Hands path to the unprivileged user the tests drop to, so that user can change its permissions.
void GiveToNobody(const std::filesystem::path& path);

// Runs scenario in a child as an unprivileged user; its expectations are checked there and a
// failure there fails the calling test. A child that hangs is ended after a bounded time.
void ExpectAsNobody(const std::function<void()>& scenario);

// Names the rows of a table of cases by their name field.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

// The names in folder, to show that a failed command created nothing.
[[nodiscard]] std::vector<std::string> Listing(const std::filesystem::path& folder);

}  // namespace faults
