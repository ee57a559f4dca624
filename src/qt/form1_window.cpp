#include "qt/form1_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <stdexcept>
#include <vector>

#include "editor/layout.h"
#include "qt/qt_text.h"
#include "qt/wayland/compositor.h"
#include "qt/wayland/one_size.h"
#include "qt/wayland/title_bar.h"

namespace qt_front_end {

namespace {

using editor::ControlDescription;
using editor::ControlId;
using editor::ControlKind;

Qt::WindowFlags FlagsFor(WindowFrame frame) {
  if (frame == WindowFrame::OwnTitleBar) {
    return Qt::Window | Qt::FramelessWindowHint;
  }
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
         Qt::MSWindowsFixedSizeDialogHint;
}

}  // namespace

WindowFrame FrameOfThisDesktop() {
  // Qt's own Wayland title bar offers to maximize any window and leaves its frame out of the size
  // the window declares.
  return wayland::OnWayland() && !wayland::CompositorDrawsTitleBars() ? WindowFrame::OwnTitleBar
                                                                      : WindowFrame::System;
}

Form1Window::Form1Window(settings_file::RecordFileOpener open, WindowFrame frame, QWidget* parent)
    : Form1Window(nullptr, std::move(open), frame, parent) {}

Form1Window::Form1Window(editor::Dialogs& dialogs, settings_file::RecordFileOpener open,
                         WindowFrame frame, QWidget* parent)
    : Form1Window(&dialogs, std::move(open), frame, parent) {}

Form1Window::Form1Window(editor::Dialogs* dialogs, settings_file::RecordFileOpener open,
                         WindowFrame frame, QWidget* parent)
    : QWidget(parent, FlagsFor(frame)),
      m_frame(frame),
      m_client(new QWidget(this)),
      m_systemDialogs(this),
      m_form(*this, dialogs != nullptr ? *dialogs : m_systemDialogs, std::move(open)) {
  const editor::FormDescription& form = editor::Form1Description();
  setObjectName(ToQString(form.name));
  setWindowTitle(ToQString(form.title));
  if (m_frame == WindowFrame::OwnTitleBar) {
    m_titleBar = new wayland::TitleBar(this);
  }
  new wayland::OneSize(this, m_frame == WindowFrame::OwnTitleBar
                                 ? wayland::OneSize::WayBack::MapAfresh
                                 : wayland::OneSize::WayBack::UndoTheState);
  CreateControls();
  PlaceControls();
  m_form.Start();
}

void Form1Window::CreateControls() {
  for (const ControlDescription& control : editor::Form1Description().controls) {
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::Label: {
        auto* label = new QLabel(ToQString(control.text), m_client);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        widget = label;
        break;
      }
      case ControlKind::TextBox:
        widget = new QLineEdit(ToQString(control.text), m_client);
        break;
      case ControlKind::CommandButton: {
        auto* button = new QPushButton(ToQString(control.text), m_client);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        widget = button;
        break;
      }
    }
    widget->setObjectName(ToQString(control.name));
    widget->setEnabled(control.enabledAtStart);
    m_widgets[control.id] = widget;
  }
  for (const editor::BoxField& field : editor::BoxFields()) {
    auto* label = static_cast<QLabel*>(Widget(field.label));
    label->setBuddy(Box(field.box));
    Box(field.box)->setAccessibleName(label->text());
  }
  const std::vector<ControlId> order = editor::TabOrder();
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(Widget(order[i - 1]), Widget(order[i]));
  }
  connect(static_cast<QPushButton*>(Widget(ControlId::cmdLoad1)), &QPushButton::clicked, this,
          [this] { m_form.Load(); });
  connect(static_cast<QPushButton*>(Widget(ControlId::cmdSave1)), &QPushButton::clicked, this,
          [this] { m_form.Save(); });
}

void Form1Window::PlaceControls() {
  const editor::FormDescription& form = editor::Form1Description();
  m_layoutScale = editor::LayoutScale(form, [this](const ControlDescription& control) {
    const QSize needed = control.kind == ControlKind::TextBox
                             ? Widget(control.id)->minimumSizeHint()
                             : Widget(control.id)->sizeHint();
    // A box's width holds what the user types, which scrolls; only its height must fit the font.
    const int width = control.kind == ControlKind::TextBox ? 0 : needed.width();
    return editor::PixelSize{width, needed.height()};
  });
  for (const ControlDescription& control : form.controls) {
    const editor::PixelRect rect = editor::ToPixels(control.twips, m_layoutScale);
    Widget(control.id)->setGeometry(rect.left, rect.top, rect.width, rect.height);
  }
  const editor::PixelSize client = editor::ClientSize(form, m_layoutScale);
  const int titleBarHeight = m_titleBar == nullptr ? 0 : m_titleBar->sizeHint().height();
  if (m_titleBar != nullptr) {
    m_titleBar->setGeometry(0, 0, client.width, titleBarHeight);
  }
  m_client->setGeometry(0, titleBarHeight, client.width, client.height);
  setFixedSize(client.width, titleBarHeight + client.height);
}

void Form1Window::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (m_frame == WindowFrame::OwnTitleBar) {
    // Where nothing else draws the window's edge, the window draws it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

QWidget* Form1Window::Widget(ControlId id) const { return m_widgets.at(id); }

QLineEdit* Form1Window::Box(ControlId box) const {
  if (editor::DescriptionOf(box).kind != ControlKind::TextBox) {
    throw std::out_of_range("not a text box");
  }
  return static_cast<QLineEdit*>(Widget(box));
}

std::string Form1Window::BoxText(ControlId box) const {
  return Box(box)->text().toUtf8().toStdString();
}

void Form1Window::SetBoxText(ControlId box, std::string_view text) {
  Box(box)->setText(ToQString(text));
}

void Form1Window::EnableSave() { Widget(ControlId::cmdSave1)->setEnabled(true); }

void Form1Window::FocusBox(ControlId box) {
  Box(box)->setFocus(Qt::OtherFocusReason);
  Box(box)->selectAll();
}

}  // namespace qt_front_end
