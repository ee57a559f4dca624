#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace qt_front_end::wayland {

// Keeps a fixed-size window at its one size when the compositor maximizes it, makes it full
// screen or resizes it anyway, everything in its widgets as it was. A Wayland compositor may do
// so to any window (Weston's Super+Shift+M, sway's Mod+F, KWin's window menu).
class OneSize final : public QObject {
 public:
  enum class WayBack {
    // Asks the compositor to undo the state, which puts the window back in its place.
    UndoTheState,
    // Maps the window afresh at its size, where the compositor places it anew. Weston disconnects
    // a maximized window whose next frame is not the size it gave, as a fixed-size one's is; a
    // window no longer mapped has no state to keep.
    MapAfresh,
  };

  OneSize(QWidget* window, WayBack wayBack);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LeaveTheState();
  void BackToItsSize();

  QWidget* m_window;
  WayBack m_wayBack;
  bool m_shownAtItsOwnSize = false;
  QTimer m_backToItsSize;
};

}  // namespace qt_front_end::wayland
