#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/form1.h"
#include "errors/run_time_error.h"

namespace test_support {

// A window that answers the Open dialog from a script and records what the user would see.
class ScriptedView final : public editor::FormView {
 public:
  [[nodiscard]] std::string BoxText(editor::ControlId box) const override {
    const auto found = texts.find(box);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetBoxText(editor::ControlId box, std::string_view text) override { texts[box] = text; }
  void EnableSave() override { saveEnabled = true; }
  void FocusBox(editor::ControlId box) override { focus = box; }
  std::filesystem::path ChooseFileToOpen(std::span<const editor::FileFilter> filters,
                                         std::string_view fileName) override {
    dialogFilters.assign(filters.begin(), filters.end());
    dialogFileNames.emplace_back(fileName);
    if (answers.empty()) {
      ADD_FAILURE() << "the dialog was shown with no answer scripted";
      return {};
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ReportError(const errors::RunTimeError& error) override { reports.push_back(error); }

  std::map<editor::ControlId, std::string> texts;
  bool saveEnabled = false;
  std::optional<editor::ControlId> focus;
  std::deque<std::filesystem::path> answers;
  std::vector<editor::FileFilter> dialogFilters;
  std::vector<std::string> dialogFileNames;
  std::vector<errors::RunTimeError> reports;
};

}  // namespace test_support
