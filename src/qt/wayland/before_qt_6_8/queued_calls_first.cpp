#include "qt/wayland/before_qt_6_8/queued_calls_first.h"

#include <QCoreApplication>
#include <QEvent>

namespace qt_front_end::wayland {

void QueuedCallsFirst::RunAll() {
  constexpr int kMostRounds = 16;
  if (m_running) {
    return;
  }
  m_running = true;
  // Every object's queued calls, Qt's Wayland objects' among them, which no public API names;
  // each round runs those queued before it began, and the filter counts them.
  QCoreApplication::instance()->installEventFilter(this);
  for (int round = 0; round < kMostRounds; ++round) {
    m_delivered = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (m_delivered == 0) {
      break;
    }
  }
  QCoreApplication::instance()->removeEventFilter(this);
  m_running = false;
}

bool QueuedCallsFirst::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MetaCall) {
    ++m_delivered;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qt_front_end::wayland
