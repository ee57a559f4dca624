#pragma once

namespace qt_front_end::wayland {

// Whether the program runs on Qt's Wayland platform.
[[nodiscard]] bool OnWayland();

// Whether the Wayland compositor offers to draw the title bars of its windows
// (zxdg_decoration_manager_v1). Qt then asks it to for every window with a frame; where it does
// not offer, Qt draws a title bar of its own, which offers to maximize any window.
[[nodiscard]] bool CompositorDrawsTitleBars();

}  // namespace qt_front_end::wayland
