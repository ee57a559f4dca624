// Every fault case once through the Qt front end: the real message box appears over the window,
// the boxes keep their texts, and FilePath and the Save button stay as they were. The whole
// executable runs as the unprivileged user, so permissions hold.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <array>
#include <csignal>
#include <cstdio>

#include "fault_cases.h"
#include "fault_files.h"
#include "qt/form1_window.h"
#include "support/qt_test_dialogs.h"
#include "support/qt_test_main.h"
#include "support/qt_waits.h"
#include "support/record_bytes.h"

using editor::ControlId;
using faults::FaultFiles;
using qt_front_end::Form1Window;
namespace fs = std::filesystem;

namespace {

constexpr std::array kBoxes{ControlId::txtSTI, ControlId::txtSCL, ControlId::txtSN,
                            ControlId::txtSMT, ControlId::txtSLI};
using test_support::kPatienceMs;
using test_support::Native;

// What a message box showed while an action ran, after it was dismissed with Enter; a question
// before it, answered with the button labelled answer, is kept apart.
struct Shown {
  bool appeared = false;
  QString title;
  QString text;
  QWidget* parent = nullptr;
  QString question;
};

// The button of box labelled answer, if there is one.
QPushButton* ButtonLabelled(QMessageBox* box, const char* answer) {
  for (QAbstractButton* button : box->buttons()) {
    if (answer != nullptr && button->text() == QString::fromUtf8(answer)) {
      return qobject_cast<QPushButton*>(button);
    }
  }
  return nullptr;
}

Shown MessageBoxDuring(const std::function<void()>& action, const char* answer = nullptr) {
  Shown shown;
  QTimer poll;
  poll.setInterval(10);
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        box != nullptr && ButtonLabelled(box, answer) != nullptr) {
      shown.question = box->text();
      QTest::mouseClick(ButtonLabelled(box, answer), Qt::LeftButton);
    } else if (box != nullptr) {
      shown = {true, box->windowTitle(), box->text(), box->parentWidget(), shown.question};
      QTest::keyClick(box, Qt::Key_Return);
    } else if (QWidget* other = QApplication::activeModalWidget();
               other != nullptr && waited.elapsed() > kPatienceMs) {
      other->close();  // a dialog nobody answers fails the test instead of hanging it
    }
  });
  poll.start();
  action();
  poll.stop();
  return shown;
}

// The window with the real message box and an Open dialog that answers from a script.
struct Window {
  explicit Window(settings_file::RecordFileOpener open = settings_file::OpenRecordFile)
      : window(dialogs, std::move(open)) {
    dialogs.chooseFile = [this](std::span<const editor::FileFilter>, std::string_view,
                                const fs::path&) { return std::exchange(answer, fs::path()); };
    dialogs.system = &window.RealDialogs();
    window.show();
  }

  QLineEdit* Box(ControlId id) const { return qobject_cast<QLineEdit*>(window.Widget(id)); }
  QPushButton* Button(ControlId id) const { return qobject_cast<QPushButton*>(window.Widget(id)); }
  Shown Load(const fs::path& path) {
    answer = path;
    return MessageBoxDuring(
        [&] { QTest::mouseClick(Button(ControlId::cmdLoad1), Qt::LeftButton); });
  }
  Shown Save(const char* choice = nullptr) {
    return MessageBoxDuring([&] { QTest::mouseClick(Button(ControlId::cmdSave1), Qt::LeftButton); },
                            choice);
  }
  void TypeAll() {
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
      test_support::Retype(Box(kBoxes[i]), QString::fromUtf8(faults::kTyped[i]));
    }
  }
  [[nodiscard]] bool KeepsTheTypedTexts() const {
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
      if (Box(kBoxes[i])->text() != QString::fromUtf8(faults::kTyped[i])) {
        return false;
      }
    }
    return true;
  }

  fs::path answer;
  test_support::TestDialogs dialogs;
  Form1Window window;
};

// The report a user reads: over the window, titled, with number and description, then the path
// and reason.
bool IsTheReport(const Shown& shown, const Window& w, int number, const fs::path& path,
                 const std::string& reason) {
  const QString head = QStringLiteral("Run-time error '%1':").arg(number);
  const bool is = shown.appeared && shown.title == QStringLiteral("Settings.ini Editor") &&
                  shown.parent == &w.window && shown.text.startsWith(head) &&
                  shown.text.endsWith(QStringLiteral("\n\n") +
                                      QString::fromStdString(faults::PathLine(path, reason)));
  if (!is) {
    qWarning("%s report: \"%s\"", shown.appeared ? "wrong" : "no", qPrintable(shown.text));
  }
  return is;
}

template <typename Row>
void AddRows(std::span<const Row> rows) {
  QTest::addColumn<int>("row");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QTest::newRow(rows[i].name) << static_cast<int>(i);
  }
}

}  // namespace

class TestFaultsThroughQt : public QObject {
  Q_OBJECT

 private slots:
  void runsWithoutPrivilege() { QVERIFY(::geteuid() != 0); }

  void saveFault_data() { AddRows(faults::SaveFaults()); }
  void saveFault() {
    QFETCH(int, row);
    const faults::SaveFault& fault = faults::SaveFaults()[static_cast<std::size_t>(row)];
    FaultFiles files;
    const fs::path loaded = fault.prepare(files);
    Window w;
    QVERIFY(!w.Load(loaded).appeared);
    w.TypeAll();
    fault.breakAfterLoad(files, loaded);
    const Shown shown = w.Save(fault.answer);
    QCOMPARE(shown.question.isEmpty(), fault.answer == nullptr);
    QVERIFY(IsTheReport(shown, w, fault.number, loaded, fault.reason));
    QVERIFY(w.KeepsTheTypedTexts());
    QCOMPARE(w.window.Form().FilePath(), loaded);
    QVERIFY(w.Button(ControlId::cmdSave1)->isEnabled());
    if (fault.fileStays) {
      // This process is the file's owner, and may read it back whatever the case did to it.
      fs::permissions(files.file, fs::perms::owner_read, fs::perm_options::add);
      QVERIFY(test_support::ReadBytes(files.file) == faults::kOriginal);
    } else {
      QVERIFY(!fs::is_regular_file(files.file));
    }
  }

  void loadFault_data() { AddRows(faults::LoadFaults()); }
  void loadFault() {
    QFETCH(int, row);
    const faults::LoadFault& fault = faults::LoadFaults()[static_cast<std::size_t>(row)];
    FaultFiles files;
    const fs::path bad = fault.make(files);
    const auto before = faults::Listing(files.folder);
    Window w;
    QVERIFY(IsTheReport(w.Load(bad), w, fault.number, bad, fault.reason));
    QVERIFY(w.window.Form().FilePath().empty());
    QVERIFY(!w.Button(ControlId::cmdSave1)->isEnabled());
    QVERIFY(w.Box(ControlId::txtSTI)->text().isEmpty());

    QVERIFY(!w.Load(files.file).appeared);
    w.TypeAll();
    QVERIFY(IsTheReport(w.Load(bad), w, fault.number, bad, fault.reason));
    QVERIFY(w.KeepsTheTypedTexts());
    QCOMPARE(w.window.Form().FilePath(), files.file);
    QVERIFY(w.Button(ControlId::cmdSave1)->isEnabled());
    QVERIFY(faults::Listing(files.folder) == before);
  }

  void injectedSaveFault_data() { AddRows(faults::InjectedSaveFaults()); }
  void injectedSaveFault() {
    QFETCH(int, row);
    const faults::InjectedFault& fault =
        faults::InjectedSaveFaults()[static_cast<std::size_t>(row)];
    FaultFiles files;
    faults::Injector injector{.armed = false, .step = fault.step};
    Window w(injector.Opener());
    QVERIFY(!w.Load(files.file).appeared);
    w.TypeAll();
    injector.armed = true;
    QVERIFY(IsTheReport(w.Save(), w, fault.number, files.file, fault.reason));
    QVERIFY(w.KeepsTheTypedTexts());
    QCOMPARE(w.window.Form().FilePath(), files.file);
    QVERIFY(w.Button(ControlId::cmdSave1)->isEnabled());
    QVERIFY(test_support::ReadBytes(files.file) == fault.after);
  }

  void tenThousandCyclesThroughTheButtons() {
    constexpr int kCycles = 10'000;
    constexpr int kWarmUp = 500;
    FaultFiles files;
    Window w;
    std::size_t descriptors = 0;
    long memory = 0;
    QLineEdit* box = w.Box(ControlId::txtSN);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      if (cycle == kWarmUp) {
        descriptors = faults::OpenDescriptors();
        memory = faults::ResidentKiB();
      }
      QVERIFY(!w.Load(files.file).appeared);
      // Each Save writes what the next Load must show.
      QCOMPARE(box->text(), QString::number(cycle == 0 ? -22104 : cycle - 1));
      box->setText(QString::number(cycle));
      QVERIFY(!w.Save().appeared);
    }
    QCOMPARE(faults::OpenDescriptors(), descriptors);
    if (faults::kMemoryIsMeasurable) {
      QVERIFY2(faults::ResidentKiB() - memory < 512,
               qPrintable(QStringLiteral("%1 KiB more").arg(faults::ResidentKiB() - memory)));
    }
    // txtSN's record holds the last cycle's number.
    const test_support::Bytes expected =
        test_support::WithRecord(faults::kOriginal, 5, kCycles - 1);
    QVERIFY(test_support::ReadBytes(files.file) == expected);
  }

  void danglingLinkIsRefusedByTheRealDialog() {
    FaultFiles files;
    const fs::path link = files.folder / "link.ini";
    fs::create_symlink(files.folder / "gone.ini", link);
    const auto before = faults::Listing(files.folder);
    Form1Window window;
    window.show();
    int openForFile = -1;
    int openForLink = -1;
    test_support::WhenModalShown<QFileDialog>(&window, [&](QFileDialog* dialog) {
      const auto close = qScopeGuard([dialog] { dialog->reject(); });
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* model = dialog->findChild<QFileSystemModel*>();
      QVERIFY(buttons != nullptr && name != nullptr && model != nullptr);
      QPushButton* open = buttons->button(QDialogButtonBox::Open);
      // The dialog's worker thread lists the folder; its answer may change what Open allows.
      QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
      dialog->setDirectory(Native(files.folder));
      QVERIFY(QTest::qWaitFor([&] { return loaded.contains(QVariantList{Native(files.folder)}); },
                              kPatienceMs));
      // Typed as a user types it: selectFile leaves a focused name box alone, and the dialog takes
      // the focus whenever it becomes active.
      QVERIFY(test_support::Activate(dialog));
      test_support::Retype(name, Native(files.file));
      openForFile = QTest::qWaitFor([open] { return open->isEnabled(); }, kPatienceMs) ? 1 : 0;
      test_support::Retype(name, Native(link));
      openForLink = open->isEnabled() ? 1 : 0;
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(window.Widget(ControlId::cmdLoad1)),
                      Qt::LeftButton);
    QCOMPARE(openForFile, 1);
    QCOMPARE(openForLink, 0);  // the dialog will not open a name that leads to no file
    QVERIFY(window.Form().FilePath().empty());
    QVERIFY(!qobject_cast<QPushButton*>(window.Widget(ControlId::cmdSave1))->isEnabled());
    QVERIFY(faults::Listing(files.folder) == before);
  }

  void realShortWrite() {
    FaultFiles files;
    test_support::WriteBytes(files.file, test_support::Bytes(9, 0xA0));
    Window w;
    QVERIFY(!w.Load(files.file).appeared);
    w.TypeAll();
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 9;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const Shown shown = w.Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QVERIFY(IsTheReport(shown, w, 57, files.file, "File too large"));
    // The file could not grow to hold the records, so none was written.
    QVERIFY(test_support::ReadBytes(files.file) == test_support::Bytes(9, 0xA0));
    QVERIFY(w.KeepsTheTypedTexts());
    QVERIFY(w.Button(ControlId::cmdSave1)->isEnabled());
  }
};

int main(int argc, char* argv[]) {
  if (!test_support::BecomeNobody()) {
    std::fprintf(stderr, "cannot drop to the unprivileged user\n");
    return 1;
  }
  return test_support::RunQtTest<TestFaultsThroughQt>(argc, argv);
}

#include "tst_faults_qt.moc"
