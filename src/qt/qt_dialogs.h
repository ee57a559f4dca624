#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qt_front_end {

// The dialogs the window shows the user, each over owner; a test passes its own.
class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  // Shows an Open dialog, in folder unless it is empty, and returns the chosen full path, or an
  // empty text when cancelled.
  [[nodiscard]] virtual QString ChooseFileToOpen(QWidget* owner, const QStringList& nameFilters,
                                                 const QString& fileName,
                                                 const QString& folder) = 0;
  // Shows an error report and returns once the user has dismissed it.
  virtual void ReportError(QWidget* owner, const QString& title, const QString& text) = 0;
  // Asks a question with these answers (an access key marked by '&'), cancel being the default
  // and the one Esc chooses; returns the index of the answer chosen.
  [[nodiscard]] virtual qsizetype Ask(QWidget* owner, const QString& title, const QString& text,
                                      const QStringList& answers, qsizetype cancel) = 0;
};

// The system's Open dialog, in which only an existing file can be chosen and filter descriptions
// show as given, and message boxes.
class SystemDialogs final : public Dialogs {
 public:
  // Qt's own Open dialog keeps the folders visited, its sizes and its view in Qt's settings in the
  // user's home and offers them again the next run; the editor keeps nothing between runs, so from
  // here on Qt's settings are read from and written to a folder that cannot exist.
  SystemDialogs();
  [[nodiscard]] QString ChooseFileToOpen(QWidget* owner, const QStringList& nameFilters,
                                         const QString& fileName, const QString& folder) override;
  void ReportError(QWidget* owner, const QString& title, const QString& text) override;
  [[nodiscard]] qsizetype Ask(QWidget* owner, const QString& title, const QString& text,
                              const QStringList& answers, qsizetype cancel) override;
};

}  // namespace qt_front_end
