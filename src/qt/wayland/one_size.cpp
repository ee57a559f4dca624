#include "qt/wayland/one_size.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include "qt/wayland/compositor.h"
#include "qt/wayland/configures_before_paints.h"

namespace qt_front_end::wayland {

OneSize::OneSize(QWidget* window, WayBack wayBack)
    : QObject(window), m_window(window), m_wayBack(wayBack) {
  if (m_wayBack == WayBack::MapAfresh && OnWayland()) {
    ApplyConfiguresBeforePaints(window);
  }
  // After the resize has been delivered, not within it.
  m_backToItsSize.setSingleShot(true);
  m_backToItsSize.setInterval(0);
  connect(&m_backToItsSize, &QTimer::timeout, this, &OneSize::BackToItsSize);
  m_window->installEventFilter(this);
}

bool OneSize::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window) {
    return false;
  }
  switch (event->type()) {
    case QEvent::Paint:
      if (!m_window->isMaximized() && !m_window->isFullScreen()) {
        m_shownAtItsOwnSize = true;
      }
      break;
    case QEvent::WindowStateChange:
      LeaveTheState();
      break;
    case QEvent::Resize:
      // From Qt 6.8 a Wayland window takes whatever size the compositor configures, such as
      // Weston's resize by Super and the pointer, though it declares one size.
      if (static_cast<QResizeEvent*>(event)->size() != m_window->minimumSize()) {
        m_backToItsSize.start();
      }
      break;
    default:
      break;
  }
  return false;
}

void OneSize::LeaveTheState() {
  // Full screen is only left by a window that has been shown at its own size, so that a
  // compositor that shows every window full screen is not asked forever.
  const bool fullScreen = m_window->isFullScreen() && m_shownAtItsOwnSize;
  if (!m_window->isMaximized() && !fullScreen) {
    return;
  }
  const Qt::WindowStates left =
      m_window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
  if (m_wayBack == WayBack::UndoTheState) {
    m_window->setWindowState(left);
    return;
  }
  m_window->hide();
  m_window->setWindowState(left);
  m_window->resize(m_window->minimumSize());
  m_window->show();
}

void OneSize::BackToItsSize() {
  if (!m_window->isMaximized() && !m_window->isFullScreen() &&
      m_window->size() != m_window->minimumSize()) {
    m_window->resize(m_window->minimumSize());
  }
}

}  // namespace qt_front_end::wayland
