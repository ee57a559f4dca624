#include "qt/wayland/configures_before_paints.h"

#include <QEvent>
#include <QWidget>

#include "qt/wayland/before_qt_6_8/paints_paced_by_frames.h"
#include "qt/wayland/before_qt_6_8/queued_calls_first.h"

namespace qt_front_end::wayland {

namespace {

// Before each paint of the window: a paint waits for the compositor's last frame, and then the
// configures already read are applied.
class ConfiguresBeforePaints final : public QObject {
 public:
  explicit ConfiguresBeforePaints(QWidget* window) : QObject(window), m_pacedPaints(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || event->type() != QEvent::UpdateRequest) {
      return false;
    }
    if (m_pacedPaints.Hold()) {
      return true;
    }
    m_queuedCalls.RunAll();
    return false;
  }

 private:
  QueuedCallsFirst m_queuedCalls;
  PaintsPacedByFrames m_pacedPaints;
};

}  // namespace

void ApplyConfiguresBeforePaints(QWidget* window) { new ConfiguresBeforePaints(window); }

}  // namespace qt_front_end::wayland
