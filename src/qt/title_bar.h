#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace qt_front_end {

// The title bar of a fixed-size window, drawn by the window itself where the desktop draws none
// (Wayland): icon, title, minimize and close, and a drag that moves the window. Nothing on it
// maximizes, a double-click included.
class TitleBar final : public QWidget {
  Q_OBJECT

 public:
  explicit TitleBar(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowWindowTexts();

  QLabel* m_icon;
  QLabel* m_title;
  QToolButton* m_minimize;
  QToolButton* m_close;
};

}  // namespace qt_front_end
