#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/form_description.h"

namespace errors {
class RunTimeError;
}

namespace editor {

// A modal question over the window, answered by choosing one of its answers. Texts are UTF-8 and
// plain; an answer's label marks its access key with '&'.
struct Question {
  std::string title;
  std::string text;
  std::vector<std::string> answers;
  // The default answer, which Esc also chooses.
  std::size_t cancel;
};

// The modal dialogs the window's commands show the user, each over the window. A front end shows
// its toolkit's own; tests answer from a script.
class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  // Shows the Open dialog with these filters and this file name, starting in folder or, when it
  // is empty, where the toolkit starts; returns the full path chosen, or an empty path when the
  // user cancelled.
  [[nodiscard]] virtual std::filesystem::path ChooseFileToOpen(
      std::span<const FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) = 0;
  // Shows the question and returns the index of the answer chosen.
  [[nodiscard]] virtual std::size_t Ask(const Question& question) = 0;
  // Shows the error report and returns when the user has dismissed it.
  virtual void ReportError(const errors::RunTimeError& error) = 0;
};

}  // namespace editor
