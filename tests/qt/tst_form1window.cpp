#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <deque>

#include "editor/layout.h"
#include "errors/run_time_error.h"
#include "qt/form1_window.h"
#include "qt/wayland/title_bar.h"
#include "support/qt_test_dialogs.h"
#include "support/qt_test_main.h"
#include "support/qt_waits.h"
#include "support/sample_files.h"
#include "support/temp_folder.h"

using editor::ControlId;
using qt_front_end::Form1Window;
using test_support::Activate;
using test_support::Bytes;
using test_support::kPatienceMs;
using test_support::ModalGuard;
using test_support::Native;
using test_support::WhenModalShown;

namespace {

// Answers the Open dialog from a script and keeps every report instead of showing it.
struct Script {
  std::deque<std::filesystem::path> answers;
  QStringList lastFilters;
  QStringList fileNames;
  QStringList folders;
  QStringList reports;

  auto Chooser() {
    return [this](std::span<const editor::FileFilter> filters, std::string_view fileName,
                  const std::filesystem::path& folder) {
      folders << Native(folder);
      lastFilters.clear();
      for (const editor::FileFilter& filter : filters) {
        lastFilters << qt_front_end::NameFilter(filter);
      }
      fileNames << QString::fromUtf8(fileName.data(), qsizetype(fileName.size()));
      if (answers.empty()) {
        return std::filesystem::path();
      }
      std::filesystem::path answer = answers.front();
      answers.pop_front();
      return answer;
    };
  }
  auto Reporter() {
    return [this](const errors::RunTimeError& error) {
      reports << QString::fromStdString(errors::ReportText(error));
    };
  }
};

}  // namespace

class TestForm1Window : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<test_support::SettingsFolder> m_game;
  Script m_script;
  test_support::TestDialogs m_dialogs;
  std::unique_ptr<Form1Window> m_window;

  QLineEdit* Box(ControlId id) { return qobject_cast<QLineEdit*>(m_window->Widget(id)); }
  QPushButton* Button(ControlId id) { return qobject_cast<QPushButton*>(m_window->Widget(id)); }
  void LoadThroughTheButton(const std::filesystem::path& path) {
    m_script.answers.push_back(path);
    QTest::mouseClick(Button(ControlId::cmdLoad1), Qt::LeftButton);
  }
  void Retype(ControlId id, const QString& text) { test_support::Retype(Box(id), text); }
  // From here on the dialogs the test does not script are the real ones over the window.
  [[nodiscard]] bool LeaveToTheRealDialogs() {
    m_dialogs.system = &m_window->RealDialogs();
    return QTest::qWaitForWindowActive(m_window.get(), kPatienceMs);
  }

 private slots:
  void init() {
    m_game = std::make_unique<test_support::SettingsFolder>(test_support::kEdgeValues);
    m_script = Script{};
    m_dialogs.chooseFile = m_script.Chooser();
    m_dialogs.reportError = m_script.Reporter();
    m_window = std::make_unique<Form1Window>(m_dialogs);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kPatienceMs));
  }

  void cleanup() {
    m_window.reset();
    m_game.reset();
  }

  void windowHasItsTitleControlsAndTexts() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Settings.ini Editor"));
    QCOMPARE(m_window->objectName(), QStringLiteral("Form1"));
    for (const editor::ControlDescription& control : editor::Form1Description().controls) {
      const QString name = QString::fromUtf8(control.name.data(), qsizetype(control.name.size()));
      QWidget* widget = m_window->findChild<QWidget*>(name);
      QVERIFY2(widget != nullptr, qPrintable(name));
      const QString text = QString::fromUtf8(control.text.data(), qsizetype(control.text.size()));
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QVERIFY(label->alignment() & Qt::AlignLeft);
      } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(box->text(), QString());
        QVERIFY(box->alignment() & Qt::AlignLeft);
      } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
      } else {
        QFAIL(qPrintable(name + " has the wrong kind"));
      }
      QCOMPARE(widget->isEnabled(), control.enabledAtStart);
    }
    QVERIFY(!Button(ControlId::cmdSave1)->isEnabled());
  }

  void geometryIsTheTableTimesTheLayoutScale() {
    const double scale = m_window->LayoutScale();
    QVERIFY(scale >= 1.0);
    for (const editor::ControlDescription& control : editor::Form1Description().controls) {
      const editor::PixelRect rect = editor::ToPixels(control.twips, scale);
      QCOMPARE(m_window->Widget(control.id)->geometry(),
               QRect(rect.left, rect.top, rect.width, rect.height));
    }
    const editor::PixelSize client = editor::ClientSize(editor::Form1Description(), scale);
    QCOMPARE(m_window->ClientArea()->size(), QSize(client.width, client.height));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
    if (m_window->OwnTitleBar() == nullptr) {
      QCOMPARE(m_window->size(), QSize(client.width, client.height));
      QVERIFY(m_window->windowFlags() & Qt::WindowCloseButtonHint);
    } else {
      // Wayland: the window is its title bar above the same client area, and nothing more.
      QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
      QCOMPARE(m_window->OwnTitleBar()->geometry(),
               QRect(0, 0, client.width, m_window->ClientArea()->y()));
      QCOMPARE(m_window->size(), QSize(client.width, m_window->ClientArea()->y() + client.height));
    }
  }

  void everyTextShowsWhole() {
    for (const editor::ControlDescription& control : editor::Form1Description().controls) {
      QWidget* widget = m_window->Widget(control.id);
      if (control.kind == editor::ControlKind::TextBox) {
        QVERIFY2(widget->height() >= widget->minimumSizeHint().height(),
                 qPrintable(widget->objectName()));
      } else {
        const QSize needed = widget->sizeHint();
        QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                 qPrintable(widget->objectName()));
      }
    }
  }

  void boxesAreNamedByTheirLabelsForScreenReaders() {
    QCOMPARE(Box(ControlId::txtSCL)->accessibleName(), QStringLiteral("Current level:"));
    QCOMPARE(Box(ControlId::txtSN)->accessibleName(),
             QStringLiteral("Maximal number of tanks at the same time:"));
    QCOMPARE(qobject_cast<QLabel*>(m_window->Widget(ControlId::Label5))->buddy(),
             Box(ControlId::txtSLI));
  }

  void tabChainRunsFromSaveUpTheBoxesToLoad() {
    const QStringList expected{"cmdSave1", "txtSLI", "txtSMT",   "txtSN",
                               "txtSCL",   "txtSTI", "cmdLoad1", "cmdSave1"};
    QStringList chain;
    QWidget* widget = Button(ControlId::cmdSave1);
    chain << widget->objectName();
    for (int i = 0; i < 20 && chain.size() < expected.size(); ++i) {
      widget = widget->nextInFocusChain();
      if (widget->focusPolicy() & Qt::TabFocus) {
        chain << widget->objectName();
      }
    }
    QCOMPARE(chain, expected);
  }

  void focusStartsInTheBottomBoxAndTabMovesUp() {
    QCOMPARE(m_window->focusWidget(), Box(ControlId::txtSLI));
    QTest::keyClick(m_window->focusWidget(), Qt::Key_Tab);
    QCOMPARE(m_window->focusWidget(), Box(ControlId::txtSMT));
  }

  void loadShowsTheValuesAndEnablesSave() {
    LoadThroughTheButton(m_game->file);
    QCOMPARE(Box(ControlId::txtSTI)->text(), QStringLiteral("-5"));
    QCOMPARE(Box(ControlId::txtSCL)->text(), QStringLiteral("0"));
    QCOMPARE(Box(ControlId::txtSN)->text(), QStringLiteral("120"));
    QCOMPARE(Box(ControlId::txtSMT)->text(), QStringLiteral("32767"));
    QCOMPARE(Box(ControlId::txtSLI)->text(), QStringLiteral("-32768"));
    QVERIFY(Button(ControlId::cmdSave1)->isEnabled());
    QCOMPARE(m_window->Form().FilePath(), m_game->file);
    QCOMPARE(m_script.fileNames, QStringList{QString()});
    QCOMPARE(m_script.lastFilters,
             (QStringList{"Setting.ini ([sS][eE][tT][tT][iI][nN][gG][sS].[iI][nN][iI])",
                          "All Files (*.*) (*)"}));
  }

  void cancelChangesNothing() {
    QTest::mouseClick(Button(ControlId::cmdLoad1), Qt::LeftButton);
    QVERIFY(!Button(ControlId::cmdSave1)->isEnabled());
    QCOMPARE(Box(ControlId::txtSTI)->text(), QString());
    LoadThroughTheButton(m_game->file);
    Retype(ControlId::txtSN, QStringLiteral("9"));
    QTest::mouseClick(Button(ControlId::cmdLoad1), Qt::LeftButton);
    QCOMPARE(Box(ControlId::txtSN)->text(), QStringLiteral("9"));
    QVERIFY(Button(ControlId::cmdSave1)->isEnabled());
    QCOMPARE(m_window->Form().FilePath(), m_game->file);
    QVERIFY(m_script.reports.isEmpty());
  }

  void saveWritesTheTypedValuesIntoTheLoadedFile() {
    LoadThroughTheButton(m_game->file);
    Retype(ControlId::txtSTI, QStringLiteral("12abc"));
    Retype(ControlId::txtSLI, QStringLiteral(" 1e3 "));
    QTest::mouseClick(Button(ControlId::cmdSave1), Qt::LeftButton);
    QVERIFY(m_script.reports.isEmpty());
    QCOMPARE(test_support::ReadBytes(m_game->file),
             (Bytes{0x11, 0x11, 12, 0, 0x00, 0x00, 0x22, 0x22, 0x78, 0x00, 0xFF, 0x7F, 0xE8, 0x03,
                    0x33, 0x33}));
    QCOMPARE(Box(ControlId::txtSTI)->text(), QStringLiteral("12abc"));
  }

  void secondLoadReplacesEditsAndSavesGoThere() {
    const auto second = m_game->folder / "second.ini";
    test_support::WriteBytes(second, Bytes(14, 0));
    LoadThroughTheButton(m_game->file);
    Retype(ControlId::txtSTI, QStringLiteral("77"));
    LoadThroughTheButton(second);
    QCOMPARE(Box(ControlId::txtSTI)->text(), QStringLiteral("0"));
    Retype(ControlId::txtSCL, QStringLiteral("4"));
    QTest::mouseClick(Button(ControlId::cmdSave1), Qt::LeftButton);
    QCOMPARE(test_support::ReadBytes(second)[4], 4);
    QCOMPARE(test_support::ReadBytes(m_game->file)[2], 0xFB);
  }

  void enterAndEscapeInABoxDoNothing() {
    LoadThroughTheButton(m_game->file);
    Retype(ControlId::txtSN, QStringLiteral("5"));
    QTest::keyClick(Box(ControlId::txtSN), Qt::Key_Return);
    QTest::keyClick(Box(ControlId::txtSN), Qt::Key_Escape);
    QCOMPARE(test_support::ReadBytes(m_game->file)[8], 0x78);
    QVERIFY(m_window->isVisible());
    QCOMPARE(Box(ControlId::txtSN)->text(), QStringLiteral("5"));
  }

  void overflowIsReportedAndSelectsTheBox() {
    LoadThroughTheButton(m_game->file);
    Retype(ControlId::txtSN, QStringLiteral("32768"));
    QTest::mouseClick(Button(ControlId::cmdSave1), Qt::LeftButton);
    QCOMPARE(m_script.reports.size(), 1);
    QCOMPARE(m_script.reports[0],
             QStringLiteral("Run-time error '6':\n\nOverflow\n\nThe box "
                            "\"Maximal number of tanks at the same time:\" holds \"32768\", "
                            "which is outside the range -32768 to 32767."));
    QCOMPARE(m_window->focusWidget(), Box(ControlId::txtSN));
    QCOMPARE(Box(ControlId::txtSN)->selectedText(), QStringLiteral("32768"));
    QCOMPARE(test_support::ReadBytes(m_game->file)[8], 0x78);
  }

  void failedLoadKeepsEverything() {
    LoadThroughTheButton(m_game->file);
    Retype(ControlId::txtSCL, QStringLiteral("3"));
    const auto lost = m_game->folder / "gone" / "settings.ini";
    LoadThroughTheButton(lost);
    QCOMPARE(m_script.reports.size(), 1);
    QVERIFY(m_script.reports[0].contains(QStringLiteral("Path not found")));
    QVERIFY(m_script.reports[0].contains(Native(lost)));
    QCOMPARE(Box(ControlId::txtSCL)->text(), QStringLiteral("3"));
    QCOMPARE(m_window->Form().FilePath(), m_game->file);
    QVERIFY(Button(ControlId::cmdSave1)->isEnabled());
  }

  // Through the real dialog, whose UTF-16 path goes to the file without the locale's narrow
  // encoding on the way.
  void nonAsciiPathTravelsFromTheDialogToTheFile() {
    const auto odd = m_game->folder / std::filesystem::path(u8"Ünïcödé 戦車.ini");
    test_support::WriteBytes(odd, {0, 0, 7, 0});
    ModalGuard guard;
    m_dialogs.chooseFile = nullptr;
    QVERIFY(LeaveToTheRealDialogs());
    WhenModalShown<QFileDialog>(&guard, [&](QFileDialog* dialog) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      QVERIFY(Activate(dialog));
      // Given whole, as an input method gives it: QTest types ASCII alone.
      name->setText(Native(odd));
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    QTest::mouseClick(Button(ControlId::cmdLoad1), Qt::LeftButton);
    QVERIFY(!guard.fired);
    QVERIFY(m_script.reports.isEmpty());
    QCOMPARE(m_window->Form().FilePath(), odd);
    QCOMPARE(Box(ControlId::txtSTI)->text(), QStringLiteral("7"));
  }

  void realFileDialogTakesATypedPathAndEnter() {
    ModalGuard guard;
    m_dialogs.chooseFile = nullptr;
    QVERIFY(LeaveToTheRealDialogs());
    QStringList seenFilters;
    QString seenName = QStringLiteral("unset");
    bool refusedMissing = false;
    QString refusal;
    const QString missing = Native(m_game->folder / "typo.ini");
    WhenModalShown<QFileDialog>(&guard, [&](QFileDialog* dialog) {
      seenFilters = dialog->nameFilters();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      seenName = name->text();
      // A typo is refused: the dialog stays open and creates nothing.
      QVERIFY(Activate(dialog));
      QTest::keyClicks(name, missing);
      WhenModalShown<QMessageBox>(&guard, [&](QMessageBox* warning) {
        refusal = warning->text();
        warning->accept();
      });
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
      refusedMissing = dialog->isVisible();
      QVERIFY(Activate(dialog));
      name->setFocus();
      name->clear();
      QTest::keyClicks(name, Native(m_game->file));
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(m_window->Widget(ControlId::cmdLoad1)),
                      Qt::LeftButton);
    QVERIFY(!guard.fired);
    QCOMPARE(seenName, QString());
    QCOMPARE(seenFilters,
             (QStringList{"Setting.ini ([sS][eE][tT][tT][iI][nN][gG][sS].[iI][nN][iI])",
                          "All Files (*.*) (*)"}));
    QVERIFY(refusedMissing);
    QVERIFY2(refusal.contains(QStringLiteral("typo.ini")), qPrintable(refusal));
    QVERIFY(!std::filesystem::exists(m_game->folder / "typo.ini"));
    QCOMPARE(m_window->Form().FilePath(), m_game->file);
    QCOMPARE(qobject_cast<QLineEdit*>(m_window->Widget(ControlId::txtSN))->text(),
             QStringLiteral("120"));
  }

  void realMessageBoxAppearsOverTheWindowAndIsDismissed() {
    ModalGuard guard;
    m_script.answers.push_back(m_game->folder / "gone" / "x.ini");
    m_dialogs.reportError = nullptr;
    QVERIFY(LeaveToTheRealDialogs());
    QString title;
    QString text;
    QWidget* parent = nullptr;
    WhenModalShown<QMessageBox>(&guard, [&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      parent = box->parentWidget();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(m_window->Widget(ControlId::cmdLoad1)),
                      Qt::LeftButton);
    QVERIFY(!guard.fired);
    QCOMPARE(title, QStringLiteral("Settings.ini Editor"));
    QVERIFY(text.startsWith(QStringLiteral("Run-time error '76':\n\nPath not found")));
    QCOMPARE(parent, m_window.get());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(m_window->isVisible());
  }
};

SIE_QTEST_MAIN(TestForm1Window)
#include "tst_form1window.moc"
