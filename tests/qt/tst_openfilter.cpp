// The Open dialog's "Setting.ini" filter lists the game's file in any case, as Windows does, while
// the dialog shows the filter's text as it is; "All Files (*.*)" lists every file.
#include <fnmatch.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <utility>

#include "editor/form_description.h"
#include "qt/form1_window.h"
#include "qt/qt_dialogs.h"
#include "support/qt_test_dialogs.h"
#include "support/qt_test_main.h"
#include "support/qt_waits.h"
#include "support/temp_folder.h"

using test_support::kPatienceMs;

namespace {

const QStringList kFiles{"settings.ini",     "SETTINGS.INI",      "Settings.ini",
                         "settings.ini.bak", "game-settings.ini", "settings.txt"};

// The names the dialog lists now, sorted.
QStringList Listed(QFileDialog* dialog) {
  auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  QStringList names;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    names << view->model()->index(row, 0, view->rootIndex()).data().toString();
  }
  names.sort();
  return names;
}

// Every file and folder under folder, however deep and hidden.
QStringList EverythingUnder(const QString& folder) {
  QStringList found;
  QDirIterator entries(folder,
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    found << entries.next();
  }
  return found;
}

QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

// Gives the widget of Qt's Open dialog named name another name as the dialog is first shown,
// and notes the width Qt gave the dialog.
class RenameWhenShown final : public QObject {
 public:
  explicit RenameWhenShown(QString name) : m_name(std::move(name)) {}
  int firstWidth = 0;
  bool renamed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (dialog != nullptr && event->type() == QEvent::Show && firstWidth == 0) {
      firstWidth = dialog->width();
      if (QWidget* named = m_name.isEmpty() ? nullptr : dialog->findChild<QWidget*>(m_name)) {
        named->setObjectName(m_name + QStringLiteral("Renamed"));
        renamed = true;
      }
    }
    return false;
  }

 private:
  QString m_name;
};

}  // namespace

class TestOpenFilter : public QObject {
  Q_OBJECT

 private slots:
  void anyCasePatternMatchesEveryLetterInBothCases_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("anyCase");
    QTest::newRow("the game's file") << "settings.ini"
                                     << "[sS][eE][tT][tT][iI][nN][gG][sS].[iI][nN][iI]";
    QTest::newRow("wildcards and digits stay") << "*1?.x"
                                               << "*1?.[xX]";
    QTest::newRow("letters beyond ASCII") << "é.ini"
                                          << "[éÉ].[iI][nN][iI]";
  }

  void anyCasePatternMatchesEveryLetterInBothCases() {
    QFETCH(QString, pattern);
    QFETCH(QString, anyCase);
    QCOMPARE(qt_front_end::AnyCasePattern(pattern), anyCase);
  }

  // GTK's file chooser, which GNOME gives Qt programs, matches a filter's glob case-sensitively,
  // as fnmatch does.
  void caseSensitiveGlobMatchesTheGameFileInAnyCase() {
    const editor::FileFilter game = editor::ParseFilter(editor::Form1Description().dialogFilter)[0];
    const QString filter = qt_front_end::NameFilter(game);
    const QString pattern = filter.mid(filter.indexOf('(') + 1).chopped(1);
    QStringList matched;
    for (const QString& name : kFiles) {
      if (::fnmatch(pattern.toUtf8().constData(), name.toUtf8().constData(), 0) == 0) {
        matched << name;
      }
    }
    QCOMPARE(Sorted(matched), Sorted({"SETTINGS.INI", "Settings.ini", "settings.ini"}));
  }

  void realDialogListsTheGameFileInAnyCase() {
    test_support::TempFolder folder;
    for (const QString& name : kFiles) {
      test_support::WriteBytes(folder.Path() / name.toStdString(), {0x00});
    }
    const std::vector<editor::FileFilter> gameFilters =
        editor::ParseFilter(editor::Form1Description().dialogFilter);
    QStringList filters;
    for (const editor::FileFilter& filter : gameFilters) {
      filters << qt_front_end::NameFilter(filter);
    }
    QStringList shownFilters;
    QStringList listedUnderTheGameFile;
    QStringList listedUnderAllFiles;
    QObject owner;
    test_support::WhenModalShown<QFileDialog>(&owner, [&](QFileDialog* dialog) {
      auto* model = dialog->findChild<QFileSystemModel*>();
      QVERIFY(model != nullptr);
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(types != nullptr);
      for (int i = 0; i < types->count(); ++i) {
        shownFilters << types->itemText(i);
      }
      // The dialog's worker thread lists the folder; the view shows what passes the filter.
      QVERIFY(QTest::qWaitFor([&] { return Listed(dialog).size() == 3; }, kPatienceMs));
      listedUnderTheGameFile = Listed(dialog);
      dialog->selectNameFilter(filters[1]);
      QVERIFY(QTest::qWaitFor([&] { return Listed(dialog).size() == kFiles.size(); }, kPatienceMs));
      listedUnderAllFiles = Listed(dialog);
      dialog->reject();
    });
    const std::filesystem::path chosen =
        qt_front_end::SystemDialogs(nullptr).ChooseFileToOpen(gameFilters, "", folder.Path());
    QVERIFY(chosen.empty());
    QCOMPARE(shownFilters, (QStringList{"Setting.ini", "All Files (*.*)"}));
    QCOMPARE(listedUnderTheGameFile, Sorted({"SETTINGS.INI", "Settings.ini", "settings.ini"}));
    QCOMPARE(listedUnderAllFiles, Sorted(kFiles));
  }

  // At its first size Qt's dialog shows each column, a file's type and date included, and each
  // entry of its sidebar whole.
  void realDialogFirstShowsItsColumnsAndSidebarWhole() {
    const test_support::SettingsFolder game(test_support::Bytes{0x00});
    QStringList cut;
    QObject owner;
    test_support::WhenModalShown<QFileDialog>(&owner, [&](QFileDialog* dialog) {
      auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
      QVERIFY(files != nullptr && sidebar != nullptr);
      QVERIFY(QTest::qWaitFor([&] { return Listed(dialog).size() == 1; }, kPatienceMs));
      const QHeaderView* header = files->header();
      int columns = 0;
      for (int section = 0; section < header->count(); ++section) {
        columns += header->sectionSize(section);
        const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
        const QString text =
            files->model()->index(0, section, files->rootIndex()).data().toString();
        for (const QString& shown : {title, text}) {
          if (files->fontMetrics().horizontalAdvance(shown) >= header->sectionSize(section)) {
            cut << shown;
          }
        }
      }
      if (columns > files->viewport()->width()) {
        cut << QStringLiteral("the columns, %1 pixels in %2")
                   .arg(columns)
                   .arg(files->viewport()->width());
      }
      for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
        if (sidebar->sizeHintForIndex(sidebar->model()->index(row, 0)).width() >
            sidebar->viewport()->width()) {
          cut << sidebar->model()->index(row, 0).data().toString();
        }
      }
      dialog->reject();
    });
    const std::vector<editor::FileFilter> allFiles{{"All Files (*.*)", "*.*"}};
    (void)qt_front_end::SystemDialogs(nullptr).ChooseFileToOpen(allFiles, "", game.folder.Path());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
  }

  // The dialog is widened only through the widgets of Qt's own form; where one of them is not
  // found by its name, as in a Qt that names them otherwise, the dialog opens and works at the
  // size Qt gave it.
  void realDialogMissingAWidgetKeepsItsSize_data() {
    QTest::addColumn<QString>("missing");
    QTest::addRow("none missing") << QString();
    for (const char* name : {"treeView", "sidebar", "splitter"}) {
      QTest::addRow("%s missing", name) << QString::fromLatin1(name);
    }
  }
  void realDialogMissingAWidgetKeepsItsSize() {
    QFETCH(QString, missing);
    test_support::TempFolder folder;
    test_support::WriteBytes(folder / "settings.ini", {0x00});
    // Renamed as the dialog is shown, before the editor looks for it.
    RenameWhenShown rename(missing);
    qApp->installEventFilter(&rename);
    int shownWidth = 0;
    QObject owner;
    test_support::WhenModalShown<QFileDialog>(&owner, [&](QFileDialog* dialog) {
      shownWidth = dialog->width();
      dialog->reject();
    });
    const std::vector<editor::FileFilter> allFiles{{"All Files (*.*)", "*.*"}};
    const std::filesystem::path chosen =
        qt_front_end::SystemDialogs(nullptr).ChooseFileToOpen(allFiles, "", folder.Path());
    qApp->removeEventFilter(&rename);
    QVERIFY(chosen.empty());
    QVERIFY(rename.firstWidth > 0);
    if (missing.isEmpty()) {
      QVERIFY2(shownWidth > rename.firstWidth, "the dialog was not widened at all");
    } else {
      QVERIFY(rename.renamed);
      QCOMPARE(shownWidth, rename.firstWidth);
    }
  }

  // The editor keeps nothing between runs: Qt's own dialog writes the folders it visited into
  // Qt's settings in the home unless told not to. Each test process has a home of its own.
  void loadThroughTheRealDialogLeavesNothingInTheHome() {
    const QString home = QDir::homePath();
    QVERIFY2(EverythingUnder(home).isEmpty(), qPrintable(EverythingUnder(home).join(' ')));
    const test_support::SettingsFolder game(test_support::Bytes{0, 0, 7, 0});
    test_support::ModalGuard guard;
    test_support::TestDialogs dialogs;
    QStringList reports;
    dialogs.reportError = [&](const errors::RunTimeError& error) {
      reports << QString::fromStdString(errors::ReportText(error));
    };
    qt_front_end::Form1Window window(dialogs);
    dialogs.system = &window.RealDialogs();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
    test_support::WhenModalShown<QFileDialog>(&guard, [&](QFileDialog* dialog) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      QVERIFY(test_support::Activate(dialog));
      QTest::keyClicks(name, test_support::Native(game.file));
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(window.Widget(editor::ControlId::cmdLoad1)),
                      Qt::LeftButton);
    QVERIFY(!guard.fired);
    QVERIFY(reports.isEmpty());
    QCOMPARE(window.Form().FilePath(), game.file);
    QVERIFY2(EverythingUnder(home).isEmpty(), qPrintable(EverythingUnder(home).join(' ')));
  }
};

SIE_QTEST_MAIN(TestOpenFilter)
#include "tst_openfilter.moc"
