#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "editor/dialogs.h"
#include "errors/run_time_error.h"

namespace test_support {

// The dialogs a test answers with functions of its own; the others are the system's over the
// window, once the test has given them in system.
class TestDialogs final : public editor::Dialogs {
 public:
  std::function<std::filesystem::path(std::span<const editor::FileFilter> filters,
                                      std::string_view fileName,
                                      const std::filesystem::path& folder)>
      chooseFile;
  std::function<void(const errors::RunTimeError& error)> reportError;
  std::function<std::size_t(const editor::Question& question)> ask;
  editor::Dialogs* system = nullptr;

  [[nodiscard]] std::filesystem::path ChooseFileToOpen(
      std::span<const editor::FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) override {
    return chooseFile ? chooseFile(filters, fileName, folder)
                      : System().ChooseFileToOpen(filters, fileName, folder);
  }
  void ReportError(const errors::RunTimeError& error) override {
    reportError ? reportError(error) : System().ReportError(error);
  }
  [[nodiscard]] std::size_t Ask(const editor::Question& question) override {
    return ask ? ask(question) : System().Ask(question);
  }

 private:
  editor::Dialogs& System() {
    if (system == nullptr) {
      throw std::logic_error("a dialog the test neither scripted nor left to the system");
    }
    return *system;
  }
};

}  // namespace test_support
