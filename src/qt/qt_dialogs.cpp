#include "qt/qt_dialogs.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>
#include <array>

#include "errors/run_time_error.h"
#include "qt/qt_text.h"

namespace qt_front_end {

namespace {

constexpr int kTypeAndDateColumns = 2;

// Qt's own dialog first opens narrower than its columns and its sidebar's entries, cutting off
// "Date Modified" and the names of folders; it is widened until they show whole. QFileDialog
// gives no public way to its views, so they are found by the object names of its own form, as
// Qt 6.4 and Qt 6.8 name them ("treeView", "sidebar" side by side with the files in "splitter").
// A dialog of the desktop's own, or a Qt whose form differs, keeps its size.
void WidenToShowColumnsAndSidebar(QFileDialog& dialog) {
  auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (files == nullptr || sidebar == nullptr || splitter == nullptr || splitter->count() != 2 ||
      splitter->widget(0) != sidebar || !splitter->widget(1)->isAncestorOf(files) ||
      files->header()->count() < kTypeAndDateColumns) {
    return;
  }
  QHeaderView* header = files->header();
  const QFontMetrics metrics = files->fontMetrics();
  const int padding = 2 * metrics.averageCharWidth();
  // A time that the list's short format writes as wide as any: each field in two digits, the
  // broadest where there is a choice. Only its width counts.
  const QDateTime widestTime(QDate(2028, 12, 28), QTime(23, 58, 58));
  // The widest texts the Type and Date Modified columns, the last two, show as the list writes
  // them: a settings file's type (its MIME type's comment) and that time.
  const std::array<QString, kTypeAndDateColumns> widest{
      QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
      QLocale::system().toString(widestTime, QLocale::ShortFormat)};
  for (std::size_t i = 0; i < widest.size(); ++i) {
    const int section = header->count() - static_cast<int>(widest.size() - i);
    header->resizeSection(section,
                          std::max({header->sectionSize(section), header->sectionSizeHint(section),
                                    metrics.horizontalAdvance(widest[i]) + padding}));
  }
  int columns = 0;
  for (int section = 0; section < header->count(); ++section) {
    if (!header->isSectionHidden(section)) {
      columns += header->sectionSize(section);
    }
  }
  const int filesWidth =
      columns + files->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * files->frameWidth();
  // A folder's name, however long, takes no more than a third of the dialog's first width.
  const int sidebarWidth =
      std::min(sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + padding,
               (filesWidth + sidebar->width()) / 3);
  const int wider =
      std::max(filesWidth - files->width(), 0) + std::max(sidebarWidth - sidebar->width(), 0);
  if (wider > 0) {
    dialog.resize(dialog.width() + wider, dialog.height());
    splitter->setSizes(
        {std::max(sidebarWidth, sidebar->width()), std::max(filesWidth, files->width())});
  }
}

// Widens Qt's own dialog once its widgets are made, which is when it is first shown.
class WidenWhenShown final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      WidenToShowColumnsAndSidebar(*static_cast<QFileDialog*>(watched));
    }
    return false;
  }
};

}  // namespace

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

void KeepNoQtSettings() {
  // A path below a device, where no folder can be made, even by root.
  const QString nowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, nowhere);
    }
  }
}

SystemDialogs::SystemDialogs(QWidget* owner) : m_owner(owner) {}

std::filesystem::path SystemDialogs::ChooseFileToOpen(std::span<const editor::FileFilter> filters,
                                                      std::string_view fileName,
                                                      const std::filesystem::path& folder) {
  QStringList nameFilters;
  for (const editor::FileFilter& filter : filters) {
    nameFilters << NameFilter(filter);
  }
  QFileDialog dialog(m_owner);
  if (!folder.empty()) {
    dialog.setDirectory(QString::fromStdU16String(folder.u16string()));
  }
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(nameFilters);
  dialog.selectFile(ToQString(fileName));
  WidenWhenShown widen;
  dialog.installEventFilter(&widen);
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  // From UTF-16 straight to the path, never through the locale's narrow encoding.
  return {dialog.selectedFiles().value(0).toStdU16String()};
}

void SystemDialogs::ReportError(const errors::RunTimeError& error) {
  QMessageBox box(QMessageBox::Critical, ToQString(editor::Form1Description().title),
                  ToQString(errors::ReportText(error)), QMessageBox::Ok, m_owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::size_t SystemDialogs::Ask(const editor::Question& question) {
  QMessageBox box(QMessageBox::Warning, ToQString(question.title), ToQString(question.text),
                  QMessageBox::NoButton, m_owner);
  box.setTextFormat(Qt::PlainText);
  QList<QPushButton*> buttons;
  for (std::size_t i = 0; i < question.answers.size(); ++i) {
    buttons << box.addButton(ToQString(question.answers[i]), i == question.cancel
                                                                 ? QMessageBox::RejectRole
                                                                 : QMessageBox::ActionRole);
  }
  const auto cancel = static_cast<qsizetype>(question.cancel);
  box.setDefaultButton(buttons[cancel]);
  box.setEscapeButton(buttons[cancel]);
  box.exec();
  const qsizetype chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
  return chosen < 0 ? question.cancel : static_cast<std::size_t>(chosen);
}

}  // namespace qt_front_end
