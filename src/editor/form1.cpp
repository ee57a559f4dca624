#include "editor/form1.h"

#include <array>
#include <exception>

#include "editor/value_text.h"
#include "errors/run_time_error.h"
#include "settings_file/settings_file.h"

namespace editor {

namespace {

using settings_file::SettingsValues;

constexpr std::array kBoxFields{
    BoxField{ControlId::txtSTI, ControlId::Label1, &SettingsValues::STI},
    BoxField{ControlId::txtSCL, ControlId::Label2, &SettingsValues::SCL},
    BoxField{ControlId::txtSN, ControlId::Label3, &SettingsValues::SN},
    BoxField{ControlId::txtSMT, ControlId::Label4, &SettingsValues::SMT},
    BoxField{ControlId::txtSLI, ControlId::Label5, &SettingsValues::SLI},
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A typed text may be of any length; the report quotes enough of it to recognise.
std::string Excerpt(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) {
    return "\"" + std::string(text) + "\"";
  }
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
    --cut;  // never split a UTF-8 sequence
  }
  return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

errors::RunTimeError OverflowIn(const BoxField& box, std::string_view text) {
  std::string detail = "The box ";
  detail += Quoted(Control(box.label).text);
  detail += " holds " + Excerpt(text) + ", which is outside the range -32768 to 32767.";
  return {errors::ErrorCode::Overflow, detail};
}

// Runs a command step, reporting any failure; returns whether it completed.
template <typename Step>
bool Reported(FormView& view, Step&& step) {
  try {
    step();
    return true;
  } catch (const errors::RunTimeError& error) {
    view.ReportError(error);
  } catch (const std::exception& error) {
    view.ReportError(errors::RunTimeError(errors::ErrorCode::DeviceIoError, error.what()));
  }
  return false;
}

}  // namespace

std::span<const BoxField> BoxFields() { return kBoxFields; }

void Form1::Start() {
  m_filePath.clear();
  m_view.FocusBox(InitialFocus());
}

void Form1::Load() {
  const std::vector<FileFilter> filters = ParseFilter(Form1Description().dialogFilter);
  const std::filesystem::path chosen = m_view.ChooseFileToOpen(filters, "");
  if (chosen.empty()) {
    return;
  }
  SettingsValues read;
  if (!Reported(m_view, [&] { read = settings_file::ReadSettings(chosen, m_open); })) {
    return;
  }
  // Taken only once the file has been read, so a failed Load never points Save at a file whose
  // values are not the ones in the boxes.
  m_filePath = chosen;
  m_values = read;
  for (const BoxField& box : kBoxFields) {
    m_view.SetBoxText(box.box, FormatValue(m_values.*box.field));
  }
  m_saveEnabled = true;
  m_view.EnableSave();
}

void Form1::Save() {
  if (!m_saveEnabled) {
    return;
  }
  const BoxField* overflowed = nullptr;
  Reported(m_view, [&] {
    for (const BoxField& box : kBoxFields) {
      const std::string text = m_view.BoxText(box.box);
      try {
        m_values.*box.field = ParseValue(text);
      } catch (const errors::RunTimeError&) {
        overflowed = &box;
        throw OverflowIn(box, text);
      }
    }
    settings_file::WriteSettings(m_filePath, m_values, m_open);
  });
  // After the report has closed, so the focus lands in the box and stays there.
  if (overflowed != nullptr) {
    m_view.FocusBox(overflowed->box);
  }
}

}  // namespace editor
