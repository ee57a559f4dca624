#include "qt/wayland/one_size.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "qt/wayland/compositor.h"

namespace qt_front_end::wayland {

// Qt before 6.8 on Wayland (seen in 6.4.2) applies a configure that is waiting when a paint ends,
// and then commits that paint, made at the old size; were the configure a maximize, Weston would
// disconnect the window for that frame (about 1 run in 35 under load). Qt reads the compositor's
// events and applies a configure in queued calls to its own Wayland display and windows, which
// no public API reaches: they are found by their class names as their calls arrive, and run
// before each paint, so that a maximize is seen, and left, before anything is painted. Qt 6.8
// applies a configure before it paints: this goes once no Qt before 6.8 is supported.
class QueuedCallsFirst final : public QObject {
 public:
  explicit QueuedCallsFirst(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  // Runs their queued calls, and those these queue in turn, until none is left; a call that keeps
  // queueing itself is left after a few rounds.
  void RunAll() {
    constexpr int kMostRounds = 16;
    if (m_running) {
      return;
    }
    m_running = true;
    for (int round = 0; round < kMostRounds; ++round) {
      m_delivered = 0;
      const std::vector<QPointer<QObject>> receivers = m_receivers;
      for (const QPointer<QObject>& receiver : receivers) {
        if (!receiver.isNull()) {
          QCoreApplication::sendPostedEvents(receiver.data(), QEvent::MetaCall);
        }
      }
      if (m_delivered == 0) {
        break;
      }
    }
    m_running = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MetaCall &&
        (watched->inherits("QtWaylandClient::QWaylandDisplay") ||
         watched->inherits("QtWaylandClient::QWaylandWindow"))) {
      ++m_delivered;
      if (std::find(m_receivers.begin(), m_receivers.end(), watched) == m_receivers.end()) {
        std::erase_if(m_receivers, [](const QPointer<QObject>& gone) { return gone.isNull(); });
        m_receivers.emplace_back(watched);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::vector<QPointer<QObject>> m_receivers;
  int m_delivered = 0;
  bool m_running = false;
};

// Qt before 6.8 paints a widget as often as it asks, however far the compositor has fallen behind.
// Once all its buffers are still the compositor's, the next paint waits for one to come back,
// reading the compositor's events meanwhile, and a maximize read there is applied as that paint
// ends, too late for QueuedCallsFirst (2 runs in 3 of a window repainting without pause, 20 such
// on one busy Weston). Paced by the compositor's frames, a paint never waits for a buffer. This
// goes with QueuedCallsFirst.
class PaintsPacedByFrames final : public QObject {
 public:
  PaintsPacedByFrames(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {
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

  // Whether the paint the window asks for waits for the compositor to show the last one. A paint
  // let through is followed by a request for the window's next frame, which Qt delivers only once
  // the compositor has shown the frame that paint committed.
  bool Hold() {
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_handle || event->type() != QEvent::UpdateRequest || !m_frameInFlight) {
      return false;
    }
    FrameShown();
    // Asked for here only to learn when the frame was shown: the paint held, if any, is the one
    // the widgets asked for, not a repaint of the whole window.
    return true;
  }

 private:
  void FrameShown() {
    m_frameInFlight = false;
    m_frameTimeout.stop();
    if (m_paintHeld) {
      m_paintHeld = false;
      QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest),
                                  Qt::LowEventPriority);
    }
  }

  QWidget* m_window;
  QPointer<QWindow> m_handle;
  QTimer m_frameTimeout;
  QTimer m_askForTheNextFrame;
  bool m_frameInFlight = false;
  bool m_paintHeld = false;
};

OneSize::OneSize(QWidget* window, WayBack wayBack)
    : QObject(window), m_window(window), m_wayBack(wayBack) {
  if (m_wayBack == WayBack::MapAfresh && OnWayland() && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)) {
    m_queuedCallsFirst = new QueuedCallsFirst(this);
    m_pacedPaints = new PaintsPacedByFrames(window, this);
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
    case QEvent::UpdateRequest:
      if (m_pacedPaints != nullptr && m_pacedPaints->Hold()) {
        return true;
      }
      if (m_queuedCallsFirst != nullptr) {
        m_queuedCallsFirst->RunAll();
      }
      break;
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
