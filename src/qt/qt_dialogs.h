#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qt_front_end {

// Shows an Open dialog and returns the chosen full path, or an empty text when cancelled.
using ChooseFile = std::function<QString(QWidget* parent, const QStringList& nameFilters,
                                         const QString& fileName)>;
// Shows an error report and returns once the user has dismissed it.
using ShowError = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

// The system's Open dialog: only an existing file can be chosen; filter descriptions are shown
// as given.
[[nodiscard]] QString ChooseFileWithDialog(QWidget* parent, const QStringList& nameFilters,
                                           const QString& fileName);
void ShowErrorInMessageBox(QWidget* parent, const QString& title, const QString& text);

}  // namespace qt_front_end
