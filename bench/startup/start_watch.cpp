// Starts a program and measures, from outside, the wall time from its start to the first expose
// of its window with the given title, and its peak resident memory by then; then ends it. With
// --settle SECONDS it waits until that long after the start and gives the peak by then too, once
// the work a program leaves for after its first paint is done.
// Usage: start_watch [--settle SECONDS] TITLE PROGRAM [ARGUMENT...]
// prints: milliseconds peak-RSS-KiB [peak-RSS-KiB-when-settled]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);

std::string Property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display, name, False);
  std::string value;
  if (XGetWindowProperty(display, window, atom, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 8) {
      value.assign(reinterpret_cast<const char*>(data), count);
    }
    XFree(data);
  }
  return value;
}

// The process that owns window, as its toolkit states it; under Wine that is the Windows program,
// not the launcher that was started.
pid_t OwnerOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  pid_t owner = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 1) {
      owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
  }
  return owner;
}

bool HasTitle(Display* display, Window window, const std::string& title) {
  return Property(display, window, "_NET_WM_NAME") == title ||
         Property(display, window, "WM_NAME") == title;
}

long PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

int BadXRequest(Display*, XErrorEvent*) { return 0; }  // a window may vanish while we look at it

}  // namespace

int main(int argc, char** argv) {
  double settleSeconds = 0;
  if (argc > 2 && std::string(argv[1]) == "--settle") {
    settleSeconds = std::stod(argv[2]);
    argc -= 2;
    argv += 2;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: start_watch [--settle SECONDS] TITLE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const std::string title = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "start_watch: no X display\n");
    return 2;
  }
  XSetErrorHandler(BadXRequest);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    std::_Exit(127);
  }
  // Windows whose exposes we see; one mapped before we could ask counts as exposed when mapped.
  std::set<Window> watched;
  bool shown = false;
  Window shownWindow = None;
  while (!shown) {
    if (XPending(display) == 0) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "start_watch: %s ended before its window showed\n", argv[2]);
        return 1;
      }
      if (Clock::now() - start > kPatience) {
        std::fprintf(stderr, "start_watch: no window \"%s\" in time\n", title.c_str());
        ::kill(child, SIGKILL);
        return 1;
      }
      ::poll(&connection, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
      XSelectInput(display, event.xcreatewindow.window, ExposureMask);
      watched.insert(event.xcreatewindow.window);
    } else if (event.type == Expose && event.xexpose.count == 0) {
      shown = HasTitle(display, event.xexpose.window, title);
      shownWindow = event.xexpose.window;
    } else if (event.type == MapNotify && watched.count(event.xmap.window) == 0) {
      shown = HasTitle(display, event.xmap.window, title);
      shownWindow = event.xmap.window;
    }
  }
  const double milliseconds =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const pid_t owner = OwnerOf(display, shownWindow);
  const pid_t measured = owner > 0 ? owner : child;
  const long peak = PeakResidentKiB(measured);
  long settledPeak = -1;
  if (settleSeconds > 0) {
    std::this_thread::sleep_until(start + std::chrono::duration<double>(settleSeconds));
    settledPeak = PeakResidentKiB(measured);
  }
  ::kill(measured, SIGTERM);
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (settleSeconds > 0) {
    std::printf("%.1f %ld %ld\n", milliseconds, peak, settledPeak);
  } else {
    std::printf("%.1f %ld\n", milliseconds, peak);
  }
  return 0;
}
