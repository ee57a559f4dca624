#pragma once

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDevice>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <utility>

#include "qt/qt_dialogs.h"

namespace test_support {

// A headless Wayland compositor has no seat, so it never gives a window the keyboard focus that
// a desktop gives each window it maps. Where that is so, this grants it as such a desktop does:
// to each window when it is shown, and back to the window below when a dialog closes.
class SeatlessFocus final : public QObject {
 public:
  static void InstallWhereNeeded() {
    if (QInputDevice::seatNames().isEmpty()) {
      qApp->installEventFilter(new SeatlessFocus(qApp));
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow()) {
      return false;
    }
    if (event->type() == QEvent::Show) {
      Focus(widget);
    } else if (event->type() == QEvent::Hide && widget->parentWidget() != nullptr &&
               (QApplication::activeWindow() == nullptr ||
                QApplication::activeWindow() == widget)) {
      Focus(widget->parentWidget()->window());
    }
    return false;
  }

 private:
  using QObject::QObject;

  // Once what showing or hiding does has been done, as a compositor answers after it.
  static void Focus(QWidget* window) {
    QTimer::singleShot(0, window, [window] {
      if (window->isVisible()) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(window);
        QT_WARNING_POP
      }
    });
  }
};

// What QTEST_MAIN does, on the offscreen platform and on Wayland alike.
template <typename TestObject>
int RunQtTest(int argc, char* argv[]) {
  // A home of its own for each test process, so that whatever Qt's dialogs might keep there can
  // reach no other test, and a test can see that nothing is left in it.
  const QTemporaryDir home;
  for (const auto& [variable, folder] :
       {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/.config"},
        std::pair{"XDG_CACHE_HOME", "/.cache"}, std::pair{"XDG_DATA_HOME", "/.local/share"},
        std::pair{"XDG_STATE_HOME", "/.local/state"}}) {
    qputenv(variable, (home.path() + QLatin1String(folder)).toLocal8Bit());
  }
  QApplication app(argc, argv);
  QApplication::setAttribute(Qt::AA_Use96Dpi, true);
  // As the program does at its start.
  qt_front_end::KeepNoQtSettings();
  const bool wayland = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
  if (wayland) {
    SeatlessFocus::InstallWhereNeeded();
  }
  TestObject test;
  const int status = QTest::qExec(&test, argc, argv);
  if (wayland) {
    // Qt 6.4's Wayland client, when the machine is busy, now and then waits forever for its
    // event threads as it disconnects; every test has run by then and nothing is left to write.
    std::_Exit(status);
  }
  return status;
}

}  // namespace test_support

#define SIE_QTEST_MAIN(TestObject) \
  int main(int argc, char* argv[]) { return test_support::RunQtTest<TestObject>(argc, argv); }
