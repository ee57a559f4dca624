#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace qt_front_end::wayland {

// The title bar of a fixed-size window, drawn by the window itself where the desktop draws none
// (a Wayland compositor that offers none, as Weston and Mutter): icon, title, minimize and close,
// and a drag that moves the window. Nothing on it maximizes, a double-click included.
class TitleBar final : public QWidget {
  Q_OBJECT

 public:
  explicit TitleBar(QWidget* window);

 signals:
  // A drag has begun: the compositor moves the window until the button is released.
  void moveStarted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowWindowTexts();

 private slots:
  void MoveIfStillHeld();

 private:
  QLabel* m_icon;
  QLabel* m_title;
  QToolButton* m_minimize;
  QToolButton* m_close;
  bool m_held = false;
  bool m_moveAsked = false;
};

}  // namespace qt_front_end::wayland
