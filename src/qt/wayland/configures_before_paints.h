#pragma once

class QWidget;

namespace qt_front_end::wayland {

// Makes a fixed-size window on Wayland that leaves a compositor's maximize by mapping afresh apply
// every configure the compositor has sent before it paints, so that no paint at its own size is
// committed once it has acknowledged a maximize: Weston disconnects a window that does. Only Qt
// before 6.8 needs anything done (before_qt_6_8/); from 6.8 Qt applies a configure before it
// paints, and this does nothing (from_qt_6_8/). The build compiles the one for its Qt.
void ApplyConfiguresBeforePaints(QWidget* window);

}  // namespace qt_front_end::wayland
