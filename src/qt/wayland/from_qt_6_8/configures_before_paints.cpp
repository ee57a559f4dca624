#include "qt/wayland/configures_before_paints.h"

namespace qt_front_end::wayland {

void ApplyConfiguresBeforePaints(QWidget* /*window*/) {}

}  // namespace qt_front_end::wayland
