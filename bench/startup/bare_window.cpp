// The floor of the start-up comparison: a bare Qt window with the editor's twelve controls where
// its description puts them, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "editor/form_description.h"

namespace {

constexpr int kTwipsPerPixel = 15;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  const editor::FormDescription& form = editor::Form1Description();
  for (const editor::ControlDescription& control : form.controls) {
    QWidget* widget = nullptr;
    switch (control.kind) {
      case editor::ControlKind::Label:
        widget = new QLabel(Text(control.text), &window);
        break;
      case editor::ControlKind::TextBox:
        widget = new QLineEdit(&window);
        break;
      case editor::ControlKind::CommandButton:
        widget = new QPushButton(Text(control.text), &window);
        break;
    }
    widget->setGeometry(control.twips.left / kTwipsPerPixel, control.twips.top / kTwipsPerPixel,
                        control.twips.width / kTwipsPerPixel,
                        control.twips.height / kTwipsPerPixel);
    widget->setEnabled(control.enabledAtStart || control.kind == editor::ControlKind::Label);
  }
  window.setFixedSize(form.clientWidthTwips / kTwipsPerPixel,
                      form.clientHeightTwips / kTwipsPerPixel);
  window.show();
  return QApplication::exec();
}
