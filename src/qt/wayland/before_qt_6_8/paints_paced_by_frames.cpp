#include "qt/wayland/before_qt_6_8/paints_paced_by_frames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace qt_front_end::wayland {

PaintsPacedByFrames::PaintsPacedByFrames(QWidget* window) : m_window(window) {
  // A frame the compositor never reports shown (a window it hides) holds the next paint no
  // longer than this.
  constexpr int kLongestHoldMs = 500;
  m_frameTimeout.setSingleShot(true);
  m_frameTimeout.setInterval(kLongestHoldMs);
  connect(&m_frameTimeout, &QTimer::timeout, this, &PaintsPacedByFrames::FrameShown);
  // After the paint, which commits the frame asked about.
  m_askForTheNextFrame.setSingleShot(true);
  m_askForTheNextFrame.setInterval(0);
  connect(&m_askForTheNextFrame, &QTimer::timeout, this, [this] {
    if (!m_handle.isNull()) {
      m_handle->requestUpdate();
    }
  });
}

bool PaintsPacedByFrames::Hold() {
  if (m_frameInFlight) {
    m_paintHeld = true;
    return true;
  }
  QWindow* handle = m_window->windowHandle();
  if (handle == nullptr) {
    return false;
  }
  if (handle != m_handle) {
    m_handle = handle;
    handle->installEventFilter(this);
  }
  m_frameInFlight = true;
  m_frameTimeout.start();
  m_askForTheNextFrame.start();
  return false;
}

bool PaintsPacedByFrames::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_handle || event->type() != QEvent::UpdateRequest || !m_frameInFlight) {
    return false;
  }
  FrameShown();
  // Asked for here only to learn when the frame was shown: the paint held, if any, is the one
  // the widgets asked for, not a repaint of the whole window.
  return true;
}

void PaintsPacedByFrames::FrameShown() {
  m_frameInFlight = false;
  m_frameTimeout.stop();
  if (m_paintHeld) {
    m_paintHeld = false;
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  }
}

}  // namespace qt_front_end::wayland
