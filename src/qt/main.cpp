#include <QApplication>
#include <QIcon>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qt/form1_window.h"
#include "qt/qt_dialogs.h"

namespace {

// What the variables that choose a desktop hold, as a player reads it on one line.
std::string NoDesktopLine() {
  std::string line = "settings-ini-editor: there is no desktop to show the window on";
  if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform != nullptr && *platform) {
    line += std::string(" through QT_QPA_PLATFORM=") + platform;
  }
  line += ": ";
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      named += (named.empty() ? "" : " nor ") + std::string(variable) + "=" + value;
    }
  }
  if (named.empty()) {
    line += "neither DISPLAY nor WAYLAND_DISPLAY is set";
  } else {
    line += "no desktop answers at " + named;
  }
  return line + " (DISPLAY names an X11 desktop, WAYLAND_DISPLAY a Wayland one)\n";
}

struct HeldMessage {
  QtMsgType type;
  const char* category;
  QString text;
};

QtMessageHandler g_toolkitHandler = nullptr;
QList<HeldMessage> g_held;

// Qt tells of a desktop it cannot reach in several lines, then aborts with advice to reinstall.
// While the application starts, its messages wait; if no desktop was reached, one line says so
// and the program ends as a failure, without an abort.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty()) {
    std::fputs(NoDesktopLine().c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  g_held.append({type, context.category, text});
}

void PassHeldMessagesOn() {
  qInstallMessageHandler(g_toolkitHandler);
  for (const HeldMessage& message : std::as_const(g_held)) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category);
    g_toolkitHandler(message.type, context, message.text);
  }
  g_held.clear();
}

}  // namespace

int main(int argc, char* argv[]) {
  g_toolkitHandler = qInstallMessageHandler(HoldWhileStarting);
  QApplication app(argc, argv);
  PassHeldMessagesOn();
  QApplication::setApplicationName(QStringLiteral("Settings.ini Editor"));
  QApplication::setDesktopFileName(QStringLiteral("settings-ini-editor"));
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/settings-ini-editor-16.xpm"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/icons/settings-ini-editor-32.xpm"), QSize(32, 32));
  QApplication::setWindowIcon(icon);
  // The editor keeps nothing between runs, Qt's Open dialog's folders and sizes included.
  qt_front_end::KeepNoQtSettings();

  qt_front_end::Form1Window window;
  window.show();
  return QApplication::exec();
}
