#include "qt/wayland/title_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace qt_front_end::wayland {

TitleBar::TitleBar(QWidget* window)
    : QWidget(window),
      m_icon(new QLabel(this)),
      m_title(new QLabel(this)),
      m_minimize(new QToolButton(this)),
      m_close(new QToolButton(this)) {
  setObjectName(QStringLiteral("titleBar"));
  setAutoFillBackground(true);
  m_title->setTextFormat(Qt::PlainText);
  m_title->setAlignment(Qt::AlignCenter);
  m_minimize->setObjectName(QStringLiteral("minimizeButton"));
  m_close->setObjectName(QStringLiteral("closeButton"));
  m_minimize->setAccessibleName(tr("Minimize"));
  m_close->setAccessibleName(tr("Close"));
  m_minimize->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
  m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  for (QToolButton* button : {m_minimize, m_close}) {
    button->setAutoRaise(true);
    // The window's own keyboard chain stays as it is on every other desktop.
    button->setFocusPolicy(Qt::NoFocus);
  }
  connect(m_minimize, &QToolButton::clicked, window, &QWidget::showMinimized);
  connect(m_close, &QToolButton::clicked, window, &QWidget::close);
  connect(this, &TitleBar::moveStarted, this, [this] {
    if (this->window()->windowHandle() != nullptr) {
      this->window()->windowHandle()->startSystemMove();
    }
  });

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 2, 2);
  row->setSpacing(4);
  row->addWidget(m_icon);
  row->addWidget(m_title, 1);
  row->addWidget(m_minimize);
  row->addWidget(m_close);
  window->installEventFilter(this);
  ShowWindowTexts();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() &&
      (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange)) {
    ShowWindowTexts();
  }
  return QWidget::eventFilter(watched, event);
}

void TitleBar::ShowWindowTexts() {
  const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  m_icon->setPixmap(window()->windowIcon().pixmap(iconSize, iconSize));
  m_title->setText(window()->windowTitle());
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_held = true;
    m_moveAsked = false;
  }
  event->accept();
}

// QWindow::startSystemMove on Wayland sends the serial of the last input event Qt has read, a
// release's or a pointer enter's too (seen in Qt 6.4.2), and Qt reads a quick click's press and
// release together; sway moves a window that asks with a release's serial until the next click.
// So the move is asked for on the first motion with the button down, once the events Qt read with
// that motion have been delivered, and only if the button is still held: its serial is then the
// press's, which a compositor that has sent the release since refuses. This can go back to a
// move on the press once Qt moves with the serial of the press it was asked in.
void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  if (m_held && !m_moveAsked && (event->buttons() & Qt::LeftButton)) {
    m_moveAsked = true;
    // By name: the functor form's slot object, which Qt deletes once called, reads as a leak to
    // clang-tidy's analyzer.
    QMetaObject::invokeMethod(this, "MoveIfStillHeld", Qt::QueuedConnection);
  }
  event->accept();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_held = false;
  }
  event->accept();
}

void TitleBar::MoveIfStillHeld() {
  if (m_held) {
    m_held = false;
    emit moveStarted();
  }
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // A fixed-size window has no larger size to take.
  event->accept();
}

void TitleBar::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

}  // namespace qt_front_end::wayland
