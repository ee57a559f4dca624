#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qt_front_end {

// Shows an Open dialog, in folder unless it is empty, and returns the chosen full path, or an
// empty text when cancelled.
using ChooseFile = std::function<QString(QWidget* parent, const QStringList& nameFilters,
                                         const QString& fileName, const QString& folder)>;
// Shows an error report and returns once the user has dismissed it.
using ShowError = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
// Asks a question with these answers (an access key marked by '&'), cancel being the default and
// the one Esc chooses; returns the index of the answer chosen.
using AskQuestion =
    std::function<qsizetype(QWidget* parent, const QString& title, const QString& text,
                            const QStringList& answers, qsizetype cancel)>;

// The system's Open dialog: only an existing file can be chosen; filter descriptions are shown
// as given.
[[nodiscard]] QString ChooseFileWithDialog(QWidget* parent, const QStringList& nameFilters,
                                           const QString& fileName, const QString& folder);
void ShowErrorInMessageBox(QWidget* parent, const QString& title, const QString& text);
[[nodiscard]] qsizetype AskInMessageBox(QWidget* parent, const QString& title, const QString& text,
                                        const QStringList& answers, qsizetype cancel);

}  // namespace qt_front_end
