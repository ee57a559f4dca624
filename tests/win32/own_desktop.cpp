// Under Wine every test process shows its windows on one X screen and, by default, on one desktop,
// where the window one process activates takes the focus from the windows of all the others. So
// each process moves, before it makes any window, to a virtual desktop of its own, and tests can
// run many at a time. On Windows nothing changes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Wine makes a desktop whose name has a size under this key a virtual one: a window of its own.
constexpr wchar_t kDesktopSizes[] = L"Software\\Wine\\Explorer\\Desktops";

bool RunsUnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

class OwnDesktop {
 public:
  OwnDesktop() {
    if (!RunsUnderWine()) {
      return;
    }
    // Wine reuses the ids of ended processes, whose desktops may not have closed yet; the clock
    // makes the name this process's alone.
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    m_name = L"settings-ini-editor-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(now.QuadPart);
    constexpr wchar_t kSize[] = L"1280x1024";
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopSizes, m_name.c_str(), REG_SZ, kSize,
                      sizeof kSize);
    HDESK desktop = ::CreateDesktopW(m_name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr || ::SetThreadDesktop(desktop) == 0) {
      std::fputs("the tests cannot have a desktop of their own\n", stderr);
      std::exit(EXIT_FAILURE);
    }
  }
  OwnDesktop(const OwnDesktop&) = delete;
  OwnDesktop& operator=(const OwnDesktop&) = delete;
  ~OwnDesktop() {
    if (!m_name.empty()) {
      ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopSizes, m_name.c_str());
    }
  }

 private:
  std::wstring m_name;
};

const OwnDesktop g_ownDesktop;

}  // namespace
