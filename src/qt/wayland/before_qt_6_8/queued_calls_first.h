#pragma once

#include <QObject>

namespace qt_front_end::wayland {

// Qt before 6.8 on Wayland (seen in 6.4.2) applies a configure that is waiting when a paint ends,
// and then commits that paint, made at the old size; were the configure a maximize, Weston would
// disconnect the window for that frame. Qt reads the compositor's events and applies a configure
// in calls it queues to its own Wayland display and windows; run before each paint, they let a
// maximize be seen, and left, before anything is painted. This goes once no Qt before 6.8 is
// supported.
class QueuedCallsFirst final : public QObject {
 public:
  using QObject::QObject;

  // Runs the queued calls, and those these queue in turn, until none is left; a call that keeps
  // queueing itself is left after a few rounds.
  void RunAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int m_delivered = 0;
  bool m_running = false;
};

}  // namespace qt_front_end::wayland
