#include <QApplication>
#include <QIcon>

#include "qt/form1_window.h"
#include "qt/qt_dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Settings.ini Editor"));
  QApplication::setDesktopFileName(QStringLiteral("settings-ini-editor"));
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/settings-ini-editor-16.xpm"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/icons/settings-ini-editor-32.xpm"), QSize(32, 32));
  QApplication::setWindowIcon(icon);

  qt_front_end::SystemDialogs dialogs;
  qt_front_end::Form1Window window(dialogs);
  window.show();
  return QApplication::exec();
}
