#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "qt/qt_dialogs.h"

namespace test_support {

// The system's dialogs, but for those a test answers with a function of its own.
class TestDialogs final : public qt_front_end::Dialogs {
 public:
  std::function<QString(QWidget* owner, const QStringList& nameFilters, const QString& fileName,
                        const QString& folder)>
      chooseFile;
  std::function<void(QWidget* owner, const QString& title, const QString& text)> reportError;
  std::function<qsizetype(QWidget* owner, const QString& title, const QString& text,
                          const QStringList& answers, qsizetype cancel)>
      ask;

  [[nodiscard]] QString ChooseFileToOpen(QWidget* owner, const QStringList& nameFilters,
                                         const QString& fileName, const QString& folder) override {
    return chooseFile ? chooseFile(owner, nameFilters, fileName, folder)
                      : m_system.ChooseFileToOpen(owner, nameFilters, fileName, folder);
  }
  void ReportError(QWidget* owner, const QString& title, const QString& text) override {
    reportError ? reportError(owner, title, text) : m_system.ReportError(owner, title, text);
  }
  [[nodiscard]] qsizetype Ask(QWidget* owner, const QString& title, const QString& text,
                              const QStringList& answers, qsizetype cancel) override {
    return ask ? ask(owner, title, text, answers, cancel)
               : m_system.Ask(owner, title, text, answers, cancel);
  }

 private:
  qt_front_end::SystemDialogs m_system;
};

}  // namespace test_support
