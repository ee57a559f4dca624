#include "editor/form1.h"

#include <array>
#include <exception>
#include <memory>
#include <new>

#include "editor/value_text.h"
#include "errors/run_time_error.h"
#include "settings_file/file_error.h"
#include "settings_file/holds_text.h"
#include "settings_file/records.h"
#include "settings_file/settings_file.h"

namespace editor {

namespace {

using settings_file::SettingsValues;

using settings_file::kRecords;

constexpr std::array kBoxes{ControlId::txtSTI, ControlId::txtSCL, ControlId::txtSN,
                            ControlId::txtSMT, ControlId::txtSLI};
constexpr std::array kLabels{ControlId::Label1, ControlId::Label2, ControlId::Label3,
                             ControlId::Label4, ControlId::Label5};
static_assert(kBoxes.size() == kRecords.size() && kLabels.size() == kRecords.size());

constexpr std::array<BoxField, kRecords.size()> kBoxFields = [] {
  std::array<BoxField, kRecords.size()> fields{};
  for (std::size_t i = 0; i < kRecords.size(); ++i) {
    fields[i] = {kBoxes[i], kLabels[i], kRecords[i].field};
  }
  return fields;
}();

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A path as every report shows it.
std::string QuotedPath(const std::filesystem::path& path) {
  return errors::QuotedFileName(path, path);
}

// The box's value, or its report naming the box.
std::int16_t ValueIn(const FormView& view, const BoxField& box) {
  const std::string text = view.BoxText(box.box);
  try {
    RefuseTypographicMinus(text);
    return ParseValue(text);
  } catch (const errors::RunTimeError& error) {
    throw InPlaceOfTheNumber(error, "The box " + Quoted(DescriptionOf(box.label).text) + " holds " +
                                        errors::QuotedExcerpt(text));
  }
}

// Runs a command step and, should it fail, reports the failure; returns whether it completed.
template <typename Step>
bool RunReportingFailure(Dialogs& dialogs, Step&& step) {
  try {
    step();
    return true;
  } catch (const errors::RunTimeError& error) {
    dialogs.ReportError(error);
  } catch (const std::bad_alloc&) {
    dialogs.ReportError(errors::RunTimeError(errors::ErrorCode::OutOfMemory, ""));
  } catch (const std::exception& error) {
    dialogs.ReportError(errors::RunTimeError(errors::ErrorCode::DeviceIoError, error.what()));
  }
  return false;
}

// The boxes whose record another program has changed: the file differs both from what the editor
// last read or wrote and from what it is about to write, so writing would undo that change.
std::vector<const BoxField*> ChangedElsewhere(const SettingsValues& base,
                                              const SettingsValues& inFile,
                                              const SettingsValues& toWrite) {
  std::vector<const BoxField*> changed;
  for (const BoxField& box : kBoxFields) {
    if (inFile.*box.field != base.*box.field && inFile.*box.field != toWrite.*box.field) {
      changed.push_back(&box);
    }
  }
  return changed;
}

}  // namespace

std::span<const BoxField> BoxFields() { return kBoxFields; }

void Form1::Start() {
  m_filePath.clear();
  m_view.FocusBox(InitialFocus());
}

void Form1::Load() {
  const std::vector<FileFilter> filters = ParseFilter(Form1Description().dialogFilter);
  const std::filesystem::path chosen = m_dialogs.ChooseFileToOpen(
      filters, "", m_filePath.empty() ? m_filePath : m_filePath.parent_path());
  if (chosen.empty()) {
    return;
  }
  SettingsValues read;
  if (!RunReportingFailure(m_dialogs, [&] {
        read = settings_file::ReadSettings(chosen, settings_file::OpenMode::ReadOrCreate, m_open);
      })) {
    return;
  }
  // Taken only once the file has been read, so a failed Load never points Save at a file whose
  // values are not the ones in the boxes.
  m_filePath = chosen;
  ShowReadValues(read);
  m_saveEnabled = true;
  m_view.EnableSave();
}

void Form1::ShowReadValues(const SettingsValues& values) {
  m_values = values;
  for (const BoxField& box : kBoxFields) {
    m_view.SetBoxText(box.box, FormatValue(m_values.*box.field));
  }
  m_base = values;
  m_baseSaved = false;
}

void Form1::WriteValuesAndClose(settings_file::SettingsFile& file) {
  try {
    file.Write(m_values);
    file.Close();
  } catch (...) {
    // Once writing has begun the editor no longer knows what the file holds: the old values put
    // back, or the new ones if even that failed. The next Save then writes without asking.
    m_base.reset();
    throw;
  }
  m_base = m_values;
  m_baseSaved = true;
}

void Form1::WriteAnew() {
  // The file is opened again, as WriteSettings does, creating it if it has gone meanwhile.
  RunReportingFailure(m_dialogs, [&] {
    settings_file::SettingsFile file(m_filePath, settings_file::OpenMode::WriteOrCreate, m_open);
    WriteValuesAndClose(file);
  });
}

void Form1::Save() {
  if (!m_saveEnabled || !ConvertBoxes()) {
    return;
  }
  std::optional<settings_file::SettingsFile> file;
  if (!RunReportingFailure(m_dialogs, [&] { file = OpenForSave(); })) {
    return;
  }
  if (!file.has_value()) {
    AskToCreate();
    return;
  }
  const std::filesystem::path opened = file->OpenedPath();
  std::optional<SettingsValues> changed;
  bool holdsText = false;
  const bool completed = RunReportingFailure(m_dialogs, [&] {
    holdsText = file->HoldsText();
    if (holdsText) {
      file->Close();
    } else {
      changed = WriteUnlessChangedElsewhere(*file);
    }
  });
  // The question waits for the user, so the lock is given up first.
  file.reset();
  if (completed && holdsText) {
    AskAboutText(opened);
  } else if (completed && changed.has_value() && m_base.has_value()) {
    AskAboutChanges(opened, *m_base, *changed);
  }
}

bool Form1::ConvertBoxes() {
  for (const BoxField& box : kBoxFields) {
    if (!RunReportingFailure(m_dialogs, [&] { m_values.*box.field = ValueIn(m_view, box); })) {
      // After the report has closed, so the focus lands in the box and stays there.
      m_view.FocusBox(box.box);
      return false;
    }
  }
  return true;
}

std::optional<settings_file::SettingsFile> Form1::OpenForSave() {
  try {
    return std::make_optional<settings_file::SettingsFile>(
        m_filePath, settings_file::OpenMode::WriteExisting, m_open);
  } catch (const errors::RunTimeError& error) {
    if (error.Code() == errors::ErrorCode::FileNotFound ||
        error.Code() == errors::ErrorCode::PathNotFound) {
      return std::nullopt;
    }
    throw;
  }
}

std::optional<SettingsValues> Form1::WriteUnlessChangedElsewhere(
    settings_file::SettingsFile& file) {
  // Read under the lock the write then uses, so no other copy of this program writes between the
  // comparison and the write.
  const SettingsValues inFile = file.Read();
  if (m_base.has_value() && !ChangedElsewhere(*m_base, inFile, m_values).empty()) {
    file.Close();
    return inFile;
  }
  WriteValuesAndClose(file);
  return std::nullopt;
}

void Form1::AskAboutChanges(const std::filesystem::path& opened, const SettingsValues& base,
                            const SettingsValues& inFile) {
  const std::string when = m_baseSaved ? "last saved" : "loaded";
  std::string text = "The file " + settings_file::QuotedFileName(opened, m_filePath) +
                     " has been changed by another program since it was " + when + ".\n\n";
  for (const BoxField* box : ChangedElsewhere(base, inFile, m_values)) {
    text += std::string(DescriptionOf(box->label).text) + " " + FormatValue(inFile.*box->field) +
            " in the file, " + FormatValue(base.*box->field) + " when " + when + ".\n";
  }
  text += "\nOverwrite the file with the values in the boxes?";
  enum Answer : std::size_t { Overwrite, Reload, Cancel };
  const std::size_t answer = m_dialogs.Ask(
      {std::string(Form1Description().title), text, {"&Overwrite", "&Reload", "Cancel"}, Cancel});
  if (answer == Overwrite) {
    WriteAnew();
  } else if (answer == Reload) {
    // Read again: the file may have changed once more while the question waited.
    SettingsValues read;
    if (RunReportingFailure(m_dialogs, [&] {
          read = settings_file::ReadSettings(m_filePath, settings_file::OpenMode::ReadExisting,
                                             m_open);
        })) {
      ShowReadValues(read);
    }
  }
}

void Form1::AskAboutText(const std::filesystem::path& opened) {
  const std::string text = "The file " + settings_file::QuotedFileName(opened, m_filePath) + " " +
                           settings_file::HoldsTextWarning("Save") +
                           ".\n\nWrite the values into it all the same?";
  enum Answer : std::size_t { Write, Cancel };
  if (m_dialogs.Ask({std::string(Form1Description().title), text, {"&Write", "Cancel"}, Cancel}) ==
      Write) {
    WriteAnew();
  }
}

void Form1::AskToCreate() {
  const std::string text = "The file " + QuotedPath(m_filePath) +
                           " no longer exists.\n\nCreate it with the values in the boxes?";
  enum Answer : std::size_t { Create, Cancel };
  if (m_dialogs.Ask({std::string(Form1Description().title), text, {"&Create", "Cancel"}, Cancel}) ==
      Create) {
    WriteAnew();
  }
}

}  // namespace editor
