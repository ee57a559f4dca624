#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

namespace qt_front_end::wayland {

// Qt before 6.8 paints a widget as often as it asks, however far the compositor has fallen behind.
// Once all its buffers are still the compositor's, the next paint waits for one to come back,
// reading the compositor's events meanwhile, and a maximize read there is applied as that paint
// ends, too late for QueuedCallsFirst (seen in Qt 6.4.2 with a window that repaints without
// pause on a busy Weston; docs/testing.md has the runs). Paced by the compositor's frames, a paint
// never waits for a buffer. This goes with QueuedCallsFirst.
class PaintsPacedByFrames final : public QObject {
 public:
  explicit PaintsPacedByFrames(QWidget* window);

  // Whether the paint the window asks for waits for the compositor to show the last one. A paint
  // let through is followed by a request for the window's next frame, which Qt delivers only once
  // the compositor has shown the frame that paint committed.
  bool Hold();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FrameShown();

  QWidget* m_window;
  QPointer<QWindow> m_handle;
  QTimer m_frameTimeout;
  QTimer m_askForTheNextFrame;
  bool m_frameInFlight = false;
  bool m_paintHeld = false;
};

}  // namespace qt_front_end::wayland
