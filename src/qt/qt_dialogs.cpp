#include "qt/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace qt_front_end {

SystemDialogs::SystemDialogs() {
  // A path below a device, where no folder can be made, even by root.
  const QString nowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, nowhere);
    }
  }
}

QString SystemDialogs::ChooseFileToOpen(QWidget* owner, const QStringList& nameFilters,
                                        const QString& fileName, const QString& folder) {
  QFileDialog dialog(owner);
  if (!folder.isEmpty()) {
    dialog.setDirectory(folder);
  }
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(nameFilters);
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  return dialog.selectedFiles().value(0);
}

void SystemDialogs::ReportError(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

qsizetype SystemDialogs::Ask(QWidget* owner, const QString& title, const QString& text,
                             const QStringList& answers, qsizetype cancel) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, owner);
  box.setTextFormat(Qt::PlainText);
  QList<QPushButton*> buttons;
  for (qsizetype i = 0; i < answers.size(); ++i) {
    buttons << box.addButton(answers[i],
                             i == cancel ? QMessageBox::RejectRole : QMessageBox::ActionRole);
  }
  box.setDefaultButton(buttons[cancel]);
  box.setEscapeButton(buttons[cancel]);
  box.exec();
  const qsizetype chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
  return chosen < 0 ? cancel : chosen;
}

}  // namespace qt_front_end
