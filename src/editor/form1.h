#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/dialogs.h"
#include "editor/form_description.h"
#include "settings_file/record_file.h"
#include "settings_file/settings_file.h"

namespace editor {

// The window's controls as its commands need them. A front end maps it onto real widgets; tests
// script it.
class FormView {
 public:
  FormView() = default;
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;
  virtual ~FormView() = default;

  // Texts are UTF-8.
  [[nodiscard]] virtual std::string BoxText(ControlId box) const = 0;
  virtual void SetBoxText(ControlId box, std::string_view text) = 0;
  virtual void EnableSave() = 0;
  // Moves the keyboard focus to box and selects its whole text.
  virtual void FocusBox(ControlId box) = 0;
};

// A text box, the record field it edits and the label that names it, whose text is the record's
// label in settings_file::kRecords.
struct BoxField {
  ControlId box;
  ControlId label;
  settings_file::SettingsField field;
};

// The five boxes from top to bottom, which is also ascending record order.
[[nodiscard]] std::span<const BoxField> BoxFields();

// The editor window's state and commands. Every failure is reported through the dialogs and
// leaves the window running in the state it had reached.
class Form1 {
 public:
  // open reaches the settings file; a test passes one that fails on purpose.
  Form1(FormView& view, Dialogs& dialogs,
        settings_file::RecordFileOpener open = settings_file::OpenRecordFile)
      : m_view(view), m_dialogs(dialogs), m_open(std::move(open)) {}

  // Load of Form1: forgets the file and focuses the first box.
  void Start();
  // Click of cmdLoad1: asks for a file, reads it (creating a missing one empty), shows its values
  // and enables Save.
  void Load();
  // Click of cmdSave1: converts the boxes, compares the file with what the editor last read from
  // it or wrote to it, asks before it would write into a file that holds text, undo another
  // program's change or create a file that has gone, and writes the five values whole.
  void Save();

  [[nodiscard]] const std::filesystem::path& FilePath() const { return m_filePath; }
  [[nodiscard]] const settings_file::SettingsValues& Values() const { return m_values; }
  [[nodiscard]] bool SaveEnabled() const { return m_saveEnabled; }
  // The values the file held when the editor last read it or wrote it whole, if it knows them.
  [[nodiscard]] const std::optional<settings_file::SettingsValues>& Base() const { return m_base; }

 private:
  // Takes values as read from the file at FilePath: into the boxes, and as the base.
  void ShowReadValues(const settings_file::SettingsValues& values);
  // Save's steps. Reads every box into the values; on the first that fails, reports it, focuses
  // it and returns false.
  bool ConvertBoxes();
  // Opens and locks the file for Save's comparison and write; nothing when it is gone, other
  // failures thrown.
  [[nodiscard]] std::optional<settings_file::SettingsFile> OpenForSave();
  // Writes the values unless another program has changed the file since the base; then nothing
  // is written and the file's values are returned. The file is closed unless a failure is thrown.
  [[nodiscard]] std::optional<settings_file::SettingsValues> WriteUnlessChangedElsewhere(
      settings_file::SettingsFile& file);
  // Writes the converted values whole and closes the file; what it wrote becomes the base.
  void WriteValuesAndClose(settings_file::SettingsFile& file);
  // Opens the file afresh and writes the converted values, reporting any failure.
  void WriteAnew();
  // Shows what another program changed in the file opened since base and asks whether to
  // overwrite it.
  void AskAboutChanges(const std::filesystem::path& opened,
                       const settings_file::SettingsValues& base,
                       const settings_file::SettingsValues& inFile);
  // Says that the file opened holds text, which Save would garble, and asks whether to write.
  void AskAboutText(const std::filesystem::path& opened);
  void AskToCreate();

  FormView& m_view;
  Dialogs& m_dialogs;
  settings_file::RecordFileOpener m_open;
  std::filesystem::path m_filePath;
  settings_file::SettingsValues m_values;
  std::optional<settings_file::SettingsValues> m_base;
  // Whether the base came from a Save rather than a Load, for the question's wording.
  bool m_baseSaved = false;
  bool m_saveEnabled = false;
};

}  // namespace editor
