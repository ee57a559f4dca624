#include "qt/form1_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVersionNumber>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "editor/layout.h"
#include "errors/run_time_error.h"
#include "qt/title_bar.h"

namespace qt_front_end {

namespace {

using editor::ControlDescription;
using editor::ControlId;
using editor::ControlKind;

QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Qt::WindowFlags FlagsFor(WindowFrame frame) {
  if (frame == WindowFrame::OwnTitleBar) {
    return Qt::Window | Qt::FramelessWindowHint;
  }
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
         Qt::MSWindowsFixedSizeDialogHint;
}

}  // namespace

// Qt's own Wayland objects, learnt as their queued calls arrive: the display, which reads the
// compositor's events and dispatches them, and the windows, which apply its configures and track
// its frames. Qt queues a call to a window at its first frame, so both are known long before the
// compositor can ask for anything.
class WaylandQueuedCalls final : public QObject {
 public:
  explicit WaylandQueuedCalls(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  // Runs their queued calls, and those these queue in turn, until none is left; a call that keeps
  // queueing itself is left after a few rounds.
  void RunAll() {
    constexpr int kMostRounds = 16;
    if (m_running) {
      return;
    }
    m_running = true;
    for (int round = 0; round < kMostRounds; ++round) {
      m_delivered = 0;
      const std::vector<QPointer<QObject>> receivers = m_receivers;
      for (const QPointer<QObject>& receiver : receivers) {
        if (!receiver.isNull()) {
          QCoreApplication::sendPostedEvents(receiver.data(), QEvent::MetaCall);
        }
      }
      if (m_delivered == 0) {
        break;
      }
    }
    m_running = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MetaCall &&
        (watched->inherits("QtWaylandClient::QWaylandDisplay") ||
         watched->inherits("QtWaylandClient::QWaylandWindow"))) {
      ++m_delivered;
      if (std::find(m_receivers.begin(), m_receivers.end(), watched) == m_receivers.end()) {
        std::erase_if(m_receivers, [](const QPointer<QObject>& gone) { return gone.isNull(); });
        m_receivers.emplace_back(watched);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::vector<QPointer<QObject>> m_receivers;
  int m_delivered = 0;
  bool m_running = false;
};

QString AnyCasePattern(const QString& pattern) {
  QString anyCase;
  for (const QChar c : pattern) {
    if (c.toLower() == c.toUpper()) {
      anyCase += c;
    } else {
      anyCase += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    }
  }
  return anyCase;
}

QString NameFilter(const editor::FileFilter& filter) {
  const QString pattern =
      filter.pattern == "*.*" ? QStringLiteral("*") : AnyCasePattern(ToQString(filter.pattern));
  return ToQString(filter.description) + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

WindowFrame FrameOfThisDesktop() {
  // Qt's own Wayland title bar offers to maximize any window and leaves its frame out of the size
  // the window declares.
  return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))
             ? WindowFrame::OwnTitleBar
             : WindowFrame::System;
}

Form1Window::Form1Window(Dialogs& dialogs, settings_file::RecordFileOpener open, WindowFrame frame,
                         QWidget* parent)
    : QWidget(parent, FlagsFor(frame)),
      m_frame(frame),
      m_client(new QWidget(this)),
      m_dialogs(dialogs),
      m_form(*this, std::move(open)) {
  const editor::FormDescription& form = editor::Form1Description();
  setObjectName(ToQString(form.name));
  setWindowTitle(ToQString(form.title));
  if (m_frame == WindowFrame::OwnTitleBar) {
    m_titleBar = new TitleBar(this);
  }
  // Qt before 6.8 on Wayland applies a configure that waits when a paint ends, and then commits
  // that paint, made at the old size; were the configure a maximize, the compositor would
  // disconnect the window for that frame. Qt reads the compositor's events and applies a
  // configure in queued calls, so before each paint those run first: a maximize is then seen,
  // and undone in changeEvent, before anything is painted.
  if (m_frame == WindowFrame::OwnTitleBar && QLibraryInfo::version() < QVersionNumber(6, 8)) {
    m_waylandCalls = new WaylandQueuedCalls(this);
  }
  // After the resize has been delivered, not within it.
  m_backToItsSize.setSingleShot(true);
  m_backToItsSize.setInterval(0);
  connect(&m_backToItsSize, &QTimer::timeout, this, &Form1Window::BackToItsSize);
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

bool Form1Window::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest && m_waylandCalls != nullptr) {
    m_waylandCalls->RunAll();
  }
  return QWidget::event(event);
}

void Form1Window::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || m_frame != WindowFrame::OwnTitleBar) {
    return;
  }
  // A Wayland compositor may maximize any window or make it full screen (Weston's Super+Shift+M
  // and Super+Shift+F). A maximized window must take the size it is given, which a fixed-size one
  // cannot: it would be disconnected at its next frame. So the window is mapped afresh at its own
  // size, its widgets as they are. Full screen is only undone for a window that has been shown at
  // its own size, so that a compositor that shows every window full screen is not asked forever.
  const bool fullScreen = isFullScreen() && m_shownAtItsOwnSize;
  if (!isMaximized() && !fullScreen) {
    return;
  }
  hide();
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  resize(minimumSize());
  show();
}

void Form1Window::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // From Qt 6.8 a Wayland window takes whatever size the compositor configures, such as Weston's
  // resize by Super and the pointer, though it declares one size: it goes back to that size.
  // Maximized and full screen are undone in changeEvent.
  if (m_frame != WindowFrame::OwnTitleBar || event->size() == minimumSize()) {
    return;
  }
  m_backToItsSize.start();
}

void Form1Window::BackToItsSize() {
  if (!isMaximized() && !isFullScreen() && size() != minimumSize()) {
    resize(minimumSize());
  }
}

void Form1Window::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!isMaximized() && !isFullScreen()) {
    m_shownAtItsOwnSize = true;
  }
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

std::filesystem::path Form1Window::ChooseFileToOpen(std::span<const editor::FileFilter> filters,
                                                    std::string_view fileName,
                                                    const std::filesystem::path& folder) {
  QStringList nameFilters;
  for (const editor::FileFilter& filter : filters) {
    nameFilters << NameFilter(filter);
  }
  const QString chosen = m_dialogs.ChooseFileToOpen(this, nameFilters, ToQString(fileName),
                                                    QString::fromStdU16String(folder.u16string()));
  // From UTF-16 straight to the path, never through the locale's narrow encoding.
  return {chosen.toStdU16String()};
}

std::size_t Form1Window::Ask(const editor::Question& question) {
  QStringList answers;
  for (const std::string& answer : question.answers) {
    answers << ToQString(answer);
  }
  const qsizetype chosen = m_dialogs.Ask(this, ToQString(question.title), ToQString(question.text),
                                         answers, static_cast<qsizetype>(question.cancel));
  return static_cast<std::size_t>(chosen);
}

void Form1Window::ReportError(const errors::RunTimeError& error) {
  m_dialogs.ReportError(this, windowTitle(), ToQString(errors::ReportText(error)));
}

}  // namespace qt_front_end
