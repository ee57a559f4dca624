#pragma once

#include <QWidget>
#include <map>

#include "editor/form1.h"
#include "qt/qt_dialogs.h"

class QLineEdit;
class QPushButton;

namespace qt_front_end {

// Maps the editor window's description and commands onto Qt widgets, and nothing more.
class Form1Window final : public QWidget, public editor::FormView {
  Q_OBJECT

 public:
  // open reaches the settings file; a test passes one that fails on purpose.
  Form1Window(ChooseFile chooseFile, ShowError showError, QWidget* parent = nullptr,
              settings_file::RecordFileOpener open = settings_file::OpenRecordFile,
              AskQuestion ask = AskInMessageBox);

  [[nodiscard]] editor::Form1& Form() { return m_form; }
  // How much the table's geometry grew so that the default font's texts show whole.
  [[nodiscard]] double LayoutScale() const { return m_layoutScale; }
  [[nodiscard]] QWidget* Widget(editor::ControlId id) const;

  [[nodiscard]] std::string BoxText(editor::ControlId box) const override;
  void SetBoxText(editor::ControlId box, std::string_view text) override;
  void EnableSave() override;
  void FocusBox(editor::ControlId box) override;
  [[nodiscard]] std::filesystem::path ChooseFileToOpen(
      std::span<const editor::FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) override;
  [[nodiscard]] std::size_t Ask(const editor::Question& question) override;
  void ReportError(const errors::RunTimeError& error) override;

 private:
  [[nodiscard]] QLineEdit* Box(editor::ControlId box) const;
  void CreateControls();
  void PlaceControls();

  ChooseFile m_chooseFile;
  ShowError m_showError;
  AskQuestion m_ask;
  std::map<editor::ControlId, QWidget*> m_widgets;
  double m_layoutScale = 1.0;
  editor::Form1 m_form;
};

// The Qt name filter for a filter entry: "*.*" means every file, as it does on Windows.
[[nodiscard]] QString NameFilter(const editor::FileFilter& filter);

}  // namespace qt_front_end
