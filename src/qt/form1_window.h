#pragma once

#include <QWidget>
#include <map>

#include "editor/form1.h"
#include "qt/qt_dialogs.h"

class QLineEdit;
class QPushButton;

namespace qt_front_end {

namespace wayland {
class TitleBar;
}

// Who draws the window's title bar: the desktop, or the window itself.
enum class WindowFrame { System, OwnTitleBar };

// OwnTitleBar on a Wayland compositor that offers to draw no title bars; System elsewhere.
[[nodiscard]] WindowFrame FrameOfThisDesktop();

// Maps the editor window's description and commands onto Qt widgets, and nothing more.
class Form1Window final : public QWidget, public editor::FormView {
  Q_OBJECT

 public:
  // dialogs ask the user and must outlive the window; open reaches the settings file. A test
  // passes either that answers from a script or fails on purpose.
  explicit Form1Window(Dialogs& dialogs,
                       settings_file::RecordFileOpener open = settings_file::OpenRecordFile,
                       WindowFrame frame = FrameOfThisDesktop(), QWidget* parent = nullptr);

  [[nodiscard]] editor::Form1& Form() { return m_form; }
  // How much the table's geometry grew so that the default font's texts show whole.
  [[nodiscard]] double LayoutScale() const { return m_layoutScale; }
  [[nodiscard]] QWidget* Widget(editor::ControlId id) const;
  // The area below the title bar, if the window draws one, that holds the controls.
  [[nodiscard]] QWidget* ClientArea() const { return m_client; }
  // The window's own title bar, or null where the desktop draws it.
  [[nodiscard]] wayland::TitleBar* OwnTitleBar() const { return m_titleBar; }

  [[nodiscard]] std::string BoxText(editor::ControlId box) const override;
  void SetBoxText(editor::ControlId box, std::string_view text) override;
  void EnableSave() override;
  void FocusBox(editor::ControlId box) override;
  [[nodiscard]] std::filesystem::path ChooseFileToOpen(
      std::span<const editor::FileFilter> filters, std::string_view fileName,
      const std::filesystem::path& folder) override;
  [[nodiscard]] std::size_t Ask(const editor::Question& question) override;
  void ReportError(const errors::RunTimeError& error) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] QLineEdit* Box(editor::ControlId box) const;
  void CreateControls();
  void PlaceControls();

  WindowFrame m_frame;
  QWidget* m_client;
  wayland::TitleBar* m_titleBar = nullptr;
  Dialogs& m_dialogs;
  std::map<editor::ControlId, QWidget*> m_widgets;
  double m_layoutScale = 1.0;
  editor::Form1 m_form;
};

// The Qt name filter for a filter entry. It matches as Windows matches: "*.*" means every file,
// and a name in any case ("Setting.ini ([sS][eE]...)"); the dialogs show the description alone.
[[nodiscard]] QString NameFilter(const editor::FileFilter& filter);
// The glob pattern that matches what pattern matches, in any case: "[aA].[iI]" for "a.i".
[[nodiscard]] QString AnyCasePattern(const QString& pattern);

}  // namespace qt_front_end
