#include "qt/wayland/compositor.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <cstring>
#include <memory>

namespace qt_front_end::wayland {

namespace {

void NoteGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
                uint32_t /*version*/) {
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
    *static_cast<bool*>(data) = true;
  }
}

void IgnoreRemoval(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener kGlobals{.global = NoteGlobal, .global_remove = IgnoreRemoval};

}  // namespace

bool OnWayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

bool CompositorDrawsTitleBars() {
  // A connection of its own, for one look at the compositor's globals: Qt 6.4 has no public way
  // to its own. A program handed its connection (WAYLAND_SOCKET, which Qt's takes) asks the
  // compositor that WAYLAND_DISPLAY names, if any.
  const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
      wl_display_connect(nullptr), &wl_display_disconnect);
  if (!display) {
    return false;
  }
  bool offered = false;
  const std::unique_ptr<wl_registry, decltype(&wl_registry_destroy)> registry(
      wl_display_get_registry(display.get()), &wl_registry_destroy);
  if (!registry || wl_registry_add_listener(registry.get(), &kGlobals, &offered) != 0 ||
      wl_display_roundtrip(display.get()) < 0) {
    return false;
  }
  return offered;
}

}  // namespace qt_front_end::wayland
