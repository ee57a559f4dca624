#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "support/patience.h"

// Tests wait with QTest::qWaitFor and kPatienceMs, not QTRY_*: from Qt 6.8 those macros narrow
// their timeout to int inside the test's own code, which -Wconversion refuses whatever type the
// timeout has.
namespace test_support {

// Keys typed by a user reach the active window only; makes widget's window that window.
[[nodiscard]] inline bool Activate(QWidget* widget) {
  widget->activateWindow();
  return QTest::qWaitFor([widget] { return widget->isActiveWindow(); }, kPatienceMs);
}

// Replaces the text of box as a user does: select all, delete, type.
inline void Retype(QLineEdit* box, const QString& text) {
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

// The modal dialog of type T once it is shown, or nullptr when none came within the patience.
template <typename T>
[[nodiscard]] T* ShownModal() {
  (void)QTest::qWaitFor(
      [] { return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr; }, kPatienceMs);
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Calls answer with the modal dialog of type T as soon as it is shown, unless owner, which lives
// no longer than the test, has gone by then.
template <typename T>
void WhenModalShown(QObject* owner, const std::function<void(T*)>& answer) {
  auto* poll = new QTimer(owner);
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  poll->start();
}

// Closes any modal dialog still open when a test's own answer never came, so that a broken dialog
// fails the test instead of hanging it. It waits twice the patience, so that a wait of the test's
// own fails first and says what did not come.
class ModalGuard : public QObject {
 public:
  ModalGuard() {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      while (QWidget* modal = QApplication::activeModalWidget()) {
        fired = true;
        modal->close();
      }
    });
    m_timer.start(2 * kPatienceMs);
  }
  bool fired = false;

 private:
  QTimer m_timer;
};

// path as Qt shows it and takes it back.
[[nodiscard]] inline QString Native(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

}  // namespace test_support
