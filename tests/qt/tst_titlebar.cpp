// The title bar the window draws itself where the desktop draws none (Wayland), and what the
// window does when the compositor maximizes it or makes it full screen: on the offscreen platform,
// and on Wayland in Weston, where a window that answers wrongly is disconnected.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "editor/form1.h"
#include "qt/form1_window.h"
#include "qt/title_bar.h"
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

  [[nodiscard]] qt_front_end::TitleBar* Bar() const { return m_window->OwnTitleBar(); }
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

 private slots:
  void init() {
    m_dialogs.chooseFile = [](QWidget*, const QStringList&, const QString&, const QString&) {
      return QString();
    };
    m_dialogs.reportError = [](QWidget*, const QString&, const QString&) {};
    m_window = std::make_unique<Form1Window>(m_dialogs, settings_file::OpenRecordFile,
                                             WindowFrame::OwnTitleBar);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kPatienceMs));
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

  void compositorStatesKeepTheSizeAndTheTypedTexts_data() {
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("repainting");
    QTest::newRow("maximized") << Qt::WindowMaximized << 1 << false;
    QTest::newRow("maximized again and again") << Qt::WindowMaximized << 3 << false;
    QTest::newRow("maximized while it repaints") << Qt::WindowMaximized << 5 << true;
    QTest::newRow("full screen") << Qt::WindowFullScreen << 1 << false;
    QTest::newRow("full screen again and again") << Qt::WindowFullScreen << 3 << false;
    QTest::newRow("full screen while it repaints") << Qt::WindowFullScreen << 5 << true;
  }

  // What Qt's own title bar and Weston's Super+Shift+M and Super+Shift+F ask the compositor for.
  void compositorStatesKeepTheSizeAndTheTypedTexts() {
    QFETCH(Qt::WindowState, state);
    QFETCH(int, times);
    QFETCH(bool, repainting);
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
      QCOMPARE(m_window->size(), size);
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
