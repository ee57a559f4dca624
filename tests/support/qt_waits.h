#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

namespace test_support {

// How long a test waits for what happens asynchronously (a window activated, a dialog shown, a
// dialog's file list filled by its worker thread): far more than it takes on a machine busy with
// other builds, so that only a hang reaches it. Tests wait with QTest::qWaitFor, not QTRY_*: from
// Qt 6.8 those macros narrow their timeout to int inside the test's own code, which -Wconversion
// refuses whatever type the timeout has.
inline constexpr int kPatienceMs = 30000;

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

}  // namespace test_support
