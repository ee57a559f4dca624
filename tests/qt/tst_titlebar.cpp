// The title bar the window draws itself where the desktop draws none (Wayland), and what the
// window does when the compositor maximizes it or makes it full screen: on the offscreen platform,
// and on Wayland in Weston, where a window that answers wrongly is disconnected, and in sway,
// which draws the title bar itself.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "editor/form1.h"
#include "qt/form1_window.h"
#include "qt/wayland/title_bar.h"
#include "support/qt_test_dialogs.h"
#include "support/qt_test_main.h"
#include "support/qt_waits.h"

using qt_front_end::Form1Window;
using qt_front_end::WindowFrame;
using test_support::kPatienceMs;

namespace {

// Counts the window's changes to a state, which may be undone before a test looks.
class StateChanges : public QObject {
 public:
  StateChanges(QWidget* window, Qt::WindowState state) : m_state(state) {
    window->installEventFilter(this);
  }
  [[nodiscard]] int Count() const { return m_count; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange &&
        (static_cast<QWidget*>(watched)->windowState() & m_state)) {
      ++m_count;
    }
    return false;
  }

 private:
  Qt::WindowState m_state;
  int m_count = 0;
};

}  // namespace

class TestTitleBar : public QObject {
  Q_OBJECT

  test_support::TestDialogs m_dialogs;
  std::unique_ptr<Form1Window> m_window;

  [[nodiscard]] qt_front_end::wayland::TitleBar* Bar() const { return m_window->OwnTitleBar(); }
  [[nodiscard]] QList<QLineEdit*> Boxes() const {
    QList<QLineEdit*> boxes;
    for (const editor::BoxField& field : editor::BoxFields()) {
      boxes << qobject_cast<QLineEdit*>(m_window->Widget(field.box));
    }
    return boxes;
  }
  [[nodiscard]] QStringList Texts() const {
    QStringList texts;
    for (QLineEdit* box : Boxes()) {
      texts << box->text();
    }
    return texts;
  }
  void TypeInEveryBox() {
    int value = 11;
    for (QLineEdit* box : Boxes()) {
      test_support::Retype(box, QString::number(value++));
    }
  }
  void Show(WindowFrame frame) {
    m_window = std::make_unique<Form1Window>(m_dialogs, settings_file::OpenRecordFile, frame);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kPatienceMs));
  }

  // Once every call queued so far has run.
  static void RunQueuedCalls() {
    bool ran = false;
    const auto markRan = [&ran] { ran = true; };
    QMetaObject::invokeMethod(qApp, markRan, Qt::QueuedConnection);
    QVERIFY(QTest::qWaitFor([&ran] { return ran; }, kPatienceMs));
  }

 private slots:
  void init() {
    m_dialogs.chooseFile = [](std::span<const editor::FileFilter>, std::string_view,
                              const std::filesystem::path&) { return std::filesystem::path(); };
    m_dialogs.reportError = [](const errors::RunTimeError&) {};
    Show(WindowFrame::OwnTitleBar);
  }

  void cleanup() { m_window.reset(); }

  void barShowsTheTitleWithMinimizeAndCloseOnly() {
    QVERIFY(Bar() != nullptr);
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
    QStringList buttons;
    for (const QAbstractButton* button : Bar()->findChildren<QAbstractButton*>()) {
      buttons << button->objectName();
    }
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"closeButton", "minimizeButton"}));
    QStringList texts;
    for (const QLabel* label : Bar()->findChildren<QLabel*>()) {
      texts << label->text();
    }
    QVERIFY2(texts.contains(QStringLiteral("Settings.ini Editor")), qPrintable(texts.join('|')));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QCOMPARE(m_window->size(), m_window->minimumSize());
  }

  void closeButtonClosesTheWindow() {
    auto* close = Bar()->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !m_window->isVisible(); }, kPatienceMs));
  }

  void doubleClicksAcrossTheBarChangeNothing() {
    TypeInEveryBox();
    const QStringList typed = Texts();
    const QSize size = m_window->size();
    auto* minimize = Bar()->findChild<QAbstractButton*>(QStringLiteral("minimizeButton"));
    for (int x = 0; x < minimize->x(); x += 7) {
      QTest::mouseDClick(Bar(), Qt::LeftButton, Qt::NoModifier, QPoint(x, Bar()->height() / 2));
    }
    QCOMPARE(m_window->windowState(), Qt::WindowNoState);
    QCOMPARE(m_window->size(), size);
    QCOMPARE(Texts(), typed);
  }

  void moveStartsOnlyFromAPressStillHeld_data() {
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("moves");
    // "then" lets every call queued so far run, as when the next events come later.
    QTest::newRow("a click") << "press release" << 0;
    QTest::newRow("a quick click read with a motion") << "press motion release" << 0;
    QTest::newRow("a double-click") << "press release double release" << 0;
    QTest::newRow("a drag") << "press motion" << 1;
    QTest::newRow("a long drag") << "press motion motion motion then motion" << 1;
    QTest::newRow("two drags") << "press motion then release press motion" << 2;
    QTest::newRow("a drag with the right button") << "right-press motion" << 0;
  }

  // A move asked for once the button is up would go out with the release's serial, which sway
  // takes as a move that lasts until the next click.
  void moveStartsOnlyFromAPressStillHeld() {
    QFETCH(QString, events);
    QFETCH(int, moves);
    QSignalSpy started(Bar(), &qt_front_end::wayland::TitleBar::moveStarted);
    const QPoint at(Bar()->width() / 3, Bar()->height() / 2);
    Qt::MouseButtons held;
    for (const QString& step : events.split(' ')) {
      if (step == QStringLiteral("then")) {
        RunQueuedCalls();
        continue;
      }
      const bool right = step == QStringLiteral("right-press");
      const QEvent::Type type = step == QStringLiteral("motion")    ? QEvent::MouseMove
                                : step == QStringLiteral("release") ? QEvent::MouseButtonRelease
                                : step == QStringLiteral("double")  ? QEvent::MouseButtonDblClick
                                                                    : QEvent::MouseButtonPress;
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton
                                     : right                   ? Qt::RightButton
                                                               : Qt::LeftButton;
      if (type == QEvent::MouseButtonRelease) {
        held &= ~button;
      } else if (type != QEvent::MouseMove) {
        held |= button;
      }
      QMouseEvent event(type, at, Bar()->mapToGlobal(at), button, held, Qt::NoModifier);
      QCoreApplication::sendEvent(Bar(), &event);
    }
    RunQueuedCalls();
    QCOMPARE(started.count(), moves);
  }

  void compositorStatesKeepTheSizeAndTheTypedTexts_data() {
    QTest::addColumn<bool>("ownTitleBar");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("repainting");
    // Our own title bar, mapped afresh after each.
    const char* own = "own title bar, ";
    QTest::addRow("%smaximized", own) << true << Qt::WindowMaximized << 1 << false;
    QTest::addRow("%smaximized again and again", own) << true << Qt::WindowMaximized << 3 << false;
    QTest::addRow("%smaximized while it repaints", own) << true << Qt::WindowMaximized << 5 << true;
    QTest::addRow("%sfull screen", own) << true << Qt::WindowFullScreen << 1 << false;
    QTest::addRow("%sfull screen again and again", own)
        << true << Qt::WindowFullScreen << 3 << false;
    QTest::addRow("%sfull screen while it repaints", own)
        << true << Qt::WindowFullScreen << 5 << true;
    // The window as this desktop frames it: where the compositor draws the title bar, it is asked
    // to undo the state. Once only: Qt asks for a state again only once the compositor has said
    // that it left it, which nothing public tells the test. Such a compositor does not disconnect
    // a window whose frame has another size than it gave, so a paint that waits is no matter.
    const char* desktop = "this desktop's frame, ";
    QTest::addRow("%smaximized", desktop) << false << Qt::WindowMaximized << 1 << false;
    QTest::addRow("%sfull screen", desktop) << false << Qt::WindowFullScreen << 1 << false;
  }

  // What Qt's own title bar, Weston's Super+Shift+M and Super+Shift+F and sway's Mod+F ask the
  // compositor for.
  void compositorStatesKeepTheSizeAndTheTypedTexts() {
    QFETCH(bool, ownTitleBar);
    QFETCH(Qt::WindowState, state);
    QFETCH(int, times);
    QFETCH(bool, repainting);
    if (!ownTitleBar) {
      Show(qt_front_end::FrameOfThisDesktop());
    }
    TypeInEveryBox();
    const QStringList typed = Texts();
    const QSize size = m_window->size();
    StateChanges changes(m_window.get(), state);
    // A box asks to be painted again as soon as it has been, so that the compositor's answer
    // arrives while a paint waits, as it does now and then when a cursor blinks.
    QTimer repaints;
    QObject::connect(&repaints, &QTimer::timeout, Boxes().front(),
                     [box = Boxes().front()] { box->update(); });
    if (repainting) {
      repaints.start(0);
    }
    for (int time = 1; time <= times; ++time) {
      m_window->windowHandle()->setWindowStates(state);
      QVERIFY(QTest::qWaitFor([&] { return changes.Count() >= time; }, kPatienceMs));
      // Mapped afresh at its own size, in neither state.
      QVERIFY(QTest::qWaitFor(
          [&] {
            return m_window->isVisible() && m_window->windowState() == Qt::WindowNoState &&
                   m_window->windowHandle()->isExposed();
          },
          kPatienceMs));
      // A compositor may map it before it gives back the size (sway under Qt 6.8 does); one that
      // never gives it back fails here, with the size the window kept.
      if (!QTest::qWaitFor([&] { return m_window->size() == size; }, kPatienceMs)) {
        QCOMPARE(m_window->size(), size);
      }
      QCOMPARE(Texts(), typed);
    }
    // Still connected, still answering: the boxes still take what is typed.
    test_support::Retype(Boxes().front(), QStringLiteral("77"));
    QCOMPARE(Boxes().front()->text(), QStringLiteral("77"));
    QVERIFY(QTest::qWaitFor([&] { return m_window->windowHandle()->isExposed(); }, kPatienceMs));
  }
};

SIE_QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
