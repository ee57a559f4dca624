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
  // The window shows the system's dialogs over itself; open reaches the settings file, and a test
  // passes one that fails on purpose.
  explicit Form1Window(settings_file::RecordFileOpener open = settings_file::OpenRecordFile,
                       WindowFrame frame = FrameOfThisDesktop(), QWidget* parent = nullptr);
  // The window shows dialogs, which must outlive it, in place of the system's: a test's, which
  // answer from a script.
  explicit Form1Window(editor::Dialogs& dialogs,
                       settings_file::RecordFileOpener open = settings_file::OpenRecordFile,
                       WindowFrame frame = FrameOfThisDesktop(), QWidget* parent = nullptr);

  [[nodiscard]] editor::Form1& Form() { return m_form; }
  // The system's dialogs over this window, whichever dialogs its commands show.
  [[nodiscard]] editor::Dialogs& RealDialogs() { return m_systemDialogs; }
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Form1Window(editor::Dialogs* dialogs, settings_file::RecordFileOpener open, WindowFrame frame,
              QWidget* parent);
  [[nodiscard]] QLineEdit* Box(editor::ControlId box) const;
  void CreateControls();
  void PlaceControls();

  WindowFrame m_frame;
  QWidget* m_client;
  wayland::TitleBar* m_titleBar = nullptr;
  SystemDialogs m_systemDialogs;
  std::map<editor::ControlId, QWidget*> m_widgets;
  double m_layoutScale = 1.0;
  editor::Form1 m_form;
};

}  // namespace qt_front_end
