#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/dialogs.h"
#include "errors/run_time_error.h"
#include "support/scripted_view.h"

namespace test_support {

// Answers the Open dialog and the questions from scripts and keeps the reports the user would have
// read.
class ScriptedDialogs final : public editor::Dialogs {
 public:
  std::filesystem::path ChooseFileToOpen(std::span<const editor::FileFilter> filters,
                                         std::string_view fileName,
                                         const std::filesystem::path& folder) override {
    shownFilters.assign(filters.begin(), filters.end());
    fileNames.emplace_back(fileName);
    folders.push_back(folder);
    return ScriptedFile(answers);
  }
  void ReportError(const errors::RunTimeError& error) override {
    reports.push_back(error);
    focusWhileReporting = ::GetFocus();
  }

  std::size_t Ask(const editor::Question& question) override {
    questions.push_back(question);
    return ScriptedAnswer(choices, question);
  }

  std::deque<std::filesystem::path> answers;
  std::deque<std::string> choices;
  std::vector<editor::Question> questions;
  std::vector<std::filesystem::path> folders;
  std::vector<editor::FileFilter> shownFilters;
  std::vector<std::string> fileNames;
  std::vector<errors::RunTimeError> reports;
  HWND focusWhileReporting = nullptr;
};

}  // namespace test_support
