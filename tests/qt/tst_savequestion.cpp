// The question Save asks when another program has changed the file, as the real message box over
// the real window, answered from the keyboard.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "qt/form1_window.h"
#include "qt/qt_dialogs.h"
#include "support/qt_test_dialogs.h"
#include "support/qt_test_main.h"
#include "support/qt_waits.h"
#include "support/sample_files.h"
#include "support/temp_folder.h"

using editor::ControlId;
using qt_front_end::Form1Window;
using test_support::Bytes;
using test_support::kPatienceMs;
using test_support::ModalGuard;
using test_support::Native;
namespace fs = std::filesystem;
using namespace test_support::save_question;

namespace {

// What the question showed, once answered with keys.
struct Asked {
  bool answered = false;
  QString title;
  QString text;
  QStringList buttons;
  QString defaultButton;
  QString escapeButton;
  QWidget* parent = nullptr;
};

}  // namespace

class TestSaveQuestion : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<test_support::SettingsFolder> m_game;
  test_support::TestDialogs m_dialogs;
  std::unique_ptr<Form1Window> m_window;
  QStringList m_reports;

  QLineEdit* Box(ControlId id) { return qobject_cast<QLineEdit*>(m_window->Widget(id)); }
  QPushButton* Button(ControlId id) { return qobject_cast<QPushButton*>(m_window->Widget(id)); }

  // Presses Save and answers the question with keys once it is the active window.
  Asked SaveAndAnswer(const std::function<void(QMessageBox*)>& keys) {
    const ModalGuard guard;
    Asked asked;
    // Runs inside the question's own event loop, which holds up the click until it closes.
    QTimer::singleShot(0, this, [&] {
      auto* box = test_support::ShownModal<QMessageBox>();
      QVERIFY(box != nullptr);
      box->activateWindow();
      QVERIFY(QTest::qWaitFor([&] { return box->isActiveWindow(); }, kPatienceMs));
      asked.title = box->windowTitle();
      asked.text = box->text();
      asked.parent = box->parentWidget();
      for (QAbstractButton* button : box->buttons()) {
        asked.buttons << button->text();
      }
      asked.defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text() : "";
      asked.escapeButton = box->escapeButton() != nullptr ? box->escapeButton()->text() : "";
      keys(box);
      asked.answered = true;
    });
    QTest::mouseClick(Button(ControlId::cmdSave1), Qt::LeftButton);
    [&] { QVERIFY(QTest::qWaitFor([&] { return asked.answered; }, kPatienceMs)); }();
    // The box closes once the answer is taken; an animated click takes a moment.
    [&] {
      QVERIFY(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; },
                              kPatienceMs));
    }();
    return asked;
  }

 private slots:
  void init() {
    m_game = std::make_unique<test_support::SettingsFolder>(kLoaded);
    m_reports.clear();
    m_dialogs.chooseFile = [this](std::span<const editor::FileFilter>, std::string_view,
                                  const fs::path&) { return m_game->file; };
    m_dialogs.reportError = [this](const errors::RunTimeError& error) {
      m_reports << QString::fromStdString(errors::ReportText(error));
    };
    m_window = std::make_unique<Form1Window>(m_dialogs);
    m_dialogs.system = &m_window->RealDialogs();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::mouseClick(Button(ControlId::cmdLoad1), Qt::LeftButton);
    QCOMPARE(Box(ControlId::txtSN)->text(), QStringLiteral("5"));
    Box(ControlId::txtSCL)->setText(QStringLiteral("21"));
  }

  void cleanup() {
    while (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();  // a question a failed test left open
    }
    m_window.reset();
    m_game.reset();
  }

  void answersByKeyboard_data() {
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<Bytes>("after");
    QTest::addColumn<QString>("tanksBox");
    QTest::addColumn<QString>("levelBox");
    QTest::newRow("Alt+O overwrites") << false << int(Qt::Key_O) << true << kOverwritten << "5"
                                      << "21";
    QTest::newRow("O alone overwrites") << false << int(Qt::Key_O) << false << kOverwritten << "5"
                                        << "21";
    QTest::newRow("Alt+R reloads") << false << int(Qt::Key_R) << true << kChanged << "30"
                                   << "20";
    QTest::newRow("Esc cancels") << false << int(Qt::Key_Escape) << false << kChanged << "5"
                                 << "21";
    QTest::newRow("Enter takes Cancel, the default")
        << false << int(Qt::Key_Return) << false << kChanged << "5"
        << "21";
    QTest::newRow("Alt+C creates the deleted file")
        << true << int(Qt::Key_C) << true << kCreated << "5"
        << "21";
    QTest::newRow("Esc leaves the deleted file gone")
        << true << int(Qt::Key_Escape) << false << Bytes() << "5"
        << "21";
  }
  void answersByKeyboard() {
    QFETCH(bool, deleted);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(Bytes, after);
    QFETCH(QString, tanksBox);
    QFETCH(QString, levelBox);
    if (deleted) {
      fs::remove(m_game->file);
    } else {
      test_support::WriteBytes(m_game->file, kChanged);
    }
    const Asked asked = SaveAndAnswer([&](QMessageBox* box) {
      QTest::keyClick(box, static_cast<Qt::Key>(key), alt ? Qt::AltModifier : Qt::NoModifier);
    });
    QVERIFY(asked.answered);
    QCOMPARE(asked.title, QStringLiteral("Settings.ini Editor"));
    QCOMPARE(asked.parent, m_window.get());
    QVERIFY2(asked.text.contains(Native(m_game->file)), qPrintable(asked.text));
    if (deleted) {
      QVERIFY2(asked.text.contains(QStringLiteral("no longer exists")), qPrintable(asked.text));
      QCOMPARE(asked.buttons.size(), 2);
      QVERIFY(asked.buttons.contains(QStringLiteral("&Create")));
    } else {
      QVERIFY2(asked.text.contains(QStringLiteral(
                   "Maximal number of tanks at the same time: 30 in the file, 5 when loaded.")),
               qPrintable(asked.text));
      QVERIFY(!asked.text.contains(QStringLiteral("Current level")));
      QCOMPARE(asked.buttons.size(), 3);
      QVERIFY(asked.buttons.contains(QStringLiteral("&Overwrite")));
      QVERIFY(asked.buttons.contains(QStringLiteral("&Reload")));
    }
    QCOMPARE(asked.defaultButton, QStringLiteral("Cancel"));
    QCOMPARE(asked.escapeButton, QStringLiteral("Cancel"));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    if (after.empty()) {
      QVERIFY(!fs::exists(m_game->file));
    } else {
      QVERIFY(test_support::ReadBytes(m_game->file) == after);
    }
    QCOMPARE(Box(ControlId::txtSN)->text(), tanksBox);
    QCOMPARE(Box(ControlId::txtSCL)->text(), levelBox);
    QCOMPARE(m_window->Form().FilePath(), m_game->file);
  }

  // A file that holds text: Save asks before it writes into it, by the same box and keys.
  void textFileQuestionByKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("written");
    QTest::newRow("Alt+W writes") << int(Qt::Key_W) << true << true;
    QTest::newRow("W alone writes") << int(Qt::Key_W) << false << true;
    QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << false << false;
    QTest::newRow("Enter takes Cancel, the default") << int(Qt::Key_Return) << false << false;
  }
  void textFileQuestionByKeyboard() {
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(bool, written);
    const std::string text = "[General]\r\nLevel=3\r\nSound=1\r\n";
    const Bytes textFile(text.begin(), text.end());
    test_support::WriteBytes(m_game->file, textFile);
    QTest::mouseClick(Button(ControlId::cmdLoad1), Qt::LeftButton);
    QCOMPARE(Box(ControlId::txtSTI)->text(), QStringLiteral("28261"));
    Box(ControlId::txtSCL)->setText(QStringLiteral("21"));
    const Asked asked = SaveAndAnswer([&](QMessageBox* box) {
      QTest::keyClick(box, static_cast<Qt::Key>(key), alt ? Qt::AltModifier : Qt::NoModifier);
    });
    QVERIFY(asked.answered);
    QCOMPARE(asked.title, QStringLiteral("Settings.ini Editor"));
    QCOMPARE(asked.parent, m_window.get());
    QCOMPARE(asked.text, QStringLiteral("The file \"") + Native(m_game->file) +
                             QStringLiteral("\" holds text, and the game's settings file never "
                                            "does; Save would change bytes 2 to 13 of it.\n\n"
                                            "Write the values into it all the same?"));
    QCOMPARE(asked.buttons.size(), 2);
    QVERIFY(asked.buttons.contains(QStringLiteral("&Write")));
    QCOMPARE(asked.defaultButton, QStringLiteral("Cancel"));
    QCOMPARE(asked.escapeButton, QStringLiteral("Cancel"));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    Bytes after = textFile;
    if (written) {
      after[4] = 21;
      after[5] = 0;
    }
    QVERIFY(test_support::ReadBytes(m_game->file) == after);
    QCOMPARE(Box(ControlId::txtSCL)->text(), QStringLiteral("21"));
  }

  void tabMovesBetweenTheAnswersAndSpaceTakesOne() {
    test_support::WriteBytes(m_game->file, kChanged);
    QString chosen;
    const Asked asked = SaveAndAnswer([&](QMessageBox* box) {
      // The focus comes with the activation, which a compositor gives after the box is shown.
      QVERIFY(QTest::qWaitFor([box] { return QApplication::focusWidget() == box->defaultButton(); },
                              kPatienceMs));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      QVERIFY(focused != nullptr && focused != box->defaultButton());
      chosen = focused->text();
      QTest::keyClick(focused, Qt::Key_Space);
    });
    QVERIFY(asked.answered);
    const Bytes after = test_support::ReadBytes(m_game->file);
    if (chosen == QStringLiteral("&Overwrite")) {
      QVERIFY(after == kOverwritten);
      QCOMPARE(Box(ControlId::txtSN)->text(), QStringLiteral("5"));
    } else {
      QCOMPARE(chosen, QStringLiteral("&Reload"));
      QVERIFY(after == kChanged);
      QCOMPARE(Box(ControlId::txtSN)->text(), QStringLiteral("30"));
    }
  }

  void nothingChangedAsksNothing() {
    const ModalGuard guard;
    QTest::mouseClick(Button(ControlId::cmdSave1), Qt::LeftButton);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(test_support::ReadBytes(m_game->file) == kOverwritten);
    QVERIFY(m_reports.isEmpty());
  }

  void theNextOpenDialogStartsInTheLoadedFilesFolder() {
    QStringList folders;
    test_support::TestDialogs dialogs;
    dialogs.chooseFile = [&](std::span<const editor::FileFilter>, std::string_view,
                             const fs::path& folder) {
      folders << Native(folder);
      return m_game->file;
    };
    dialogs.reportError = [](const errors::RunTimeError&) {};
    Form1Window window(dialogs);
    auto* load = qobject_cast<QPushButton*>(window.Widget(ControlId::cmdLoad1));
    QTest::mouseClick(load, Qt::LeftButton);
    QTest::mouseClick(load, Qt::LeftButton);
    QCOMPARE(folders, (QStringList{QString(), Native(m_game->folder.Path())}));
  }

  void theRealOpenDialogStartsInTheFolderGiven() {
    const fs::path game = m_game->folder / "game";
    fs::create_directory(game);
    const ModalGuard guard;
    QString shown;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = test_support::ShownModal<QFileDialog>();
      QVERIFY(dialog != nullptr);
      shown = dialog->directory().absolutePath();
      dialog->reject();
    });
    const std::vector<editor::FileFilter> allFiles{{"All Files (*.*)", "*.*"}};
    const fs::path chosen =
        qt_front_end::SystemDialogs(m_window.get()).ChooseFileToOpen(allFiles, "", game);
    QVERIFY(chosen.empty());
    QCOMPARE(shown, Native(game));
  }
};

SIE_QTEST_MAIN(TestSaveQuestion)
#include "tst_savequestion.moc"
