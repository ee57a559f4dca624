#pragma once

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDevice>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace test_support {

// A headless Wayland compositor has no seat, so it never gives a window the keyboard focus that
// a desktop gives each window it maps. Where that is so, this grants it as such a desktop does:
// to each window when it is shown, and back to the window below when a dialog closes.
class SeatlessFocus final : public QObject {
 public:
  static void InstallWhereNeeded() {
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) &&
        QInputDevice::seatNames().isEmpty()) {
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

}  // namespace test_support

namespace {
// Included by a test's one source file, so that its QApplication starts with it.
void InstallSeatlessFocusWhereNeeded() { test_support::SeatlessFocus::InstallWhereNeeded(); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(InstallSeatlessFocusWhereNeeded)
