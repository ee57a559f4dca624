#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/dialogs.h"
#include "errors/run_time_error.h"

namespace test_support {

// Answers question with the next of choices, a label such as "&Overwrite"; a question with no
// choice scripted, or without the one scripted, is a failure and is cancelled.
inline std::size_t ScriptedAnswer(std::deque<std::string>& choices,
                                  const editor::Question& question) {
  if (choices.empty()) {
    ADD_FAILURE() << "a question was asked with no answer scripted:\n" << question.text;
    return question.cancel;
  }
  const std::string choice = choices.front();
  choices.pop_front();
  for (std::size_t i = 0; i < question.answers.size(); ++i) {
    if (question.answers[i] == choice) {
      return i;
    }
  }
  ADD_FAILURE() << "the question offers no " << choice << ":\n" << question.text;
  return question.cancel;
}

// The next of answers, the files the Open dialog is to return; the dialog shown with none left is
// a failure and is cancelled.
inline std::filesystem::path ScriptedFile(std::deque<std::filesystem::path>& answers) {
  if (answers.empty()) {
    ADD_FAILURE() << "the Open dialog was shown with no answer scripted";
    return {};
  }
  std::filesystem::path answer = answers.front();
  answers.pop_front();
  return answer;
}

// Dialogs that answer the Open dialog and the questions from scripts and keep what the user would
// have seen.
class ScriptedDialogs : public editor::Dialogs {
 public:
  std::filesystem::path ChooseFileToOpen(std::span<const editor::FileFilter> filters,
                                         std::string_view fileName,
                                         const std::filesystem::path& folder) override {
    dialogFilters.assign(filters.begin(), filters.end());
    dialogFileNames.emplace_back(fileName);
    dialogFolders.push_back(folder);
    return ScriptedFile(answers);
  }
  std::size_t Ask(const editor::Question& question) override {
    questions.push_back(question);
    if (whileAsking) {
      whileAsking();
    }
    return ScriptedAnswer(choices, question);
  }
  void ReportError(const errors::RunTimeError& error) override { reports.push_back(error); }

  std::deque<std::filesystem::path> answers;
  std::vector<editor::FileFilter> dialogFilters;
  std::vector<std::string> dialogFileNames;
  std::vector<std::filesystem::path> dialogFolders;
  std::deque<std::string> choices;
  std::vector<editor::Question> questions;
  // What happens while the question waits for the user: another program at work, say.
  std::function<void()> whileAsking;
  std::vector<errors::RunTimeError> reports;
};

}  // namespace test_support
