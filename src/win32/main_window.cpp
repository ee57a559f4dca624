#include "win32/main_window.h"

#include <cmath>
#include <stdexcept>
#include <system_error>

#include "editor/layout.h"
#include "platform/windows/system_dlls.h"
#include "platform/windows/wide_text.h"
#include "win32/resource.h"

namespace win32 {

namespace {

using editor::ControlDescription;
using editor::ControlId;
using editor::ControlKind;
using platform::Utf8;
using platform::Wide;

constexpr wchar_t kClassName[] = L"SettingsIniEditorForm1";
// A fixed single border with a title bar, a close and a minimize box, and no maximize box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr UINT kDefaultDpi = 96;
// Control numbers stay clear of IDOK and IDCANCEL, which the dialog manager sends for Enter and
// Esc.
constexpr int kFirstControlNumber = 100;
// Posted by the first Show to itself.
constexpr UINT kGiveFirstFocus = WM_APP;

[[noreturn]] void ThrowLastError(const char* what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// Newer user32 functions, looked up so that the program still starts on older Windows.
template <typename Function>
Function* User32Function(const char* name) {
  return platform::SystemDllFunction<Function*>(L"user32.dll", name);
}

UINT SystemDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
  static auto* const getDpiForWindow = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
  const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

SIZE WindowSizeFor(SIZE client, UINT dpi) {
  static auto* const adjustForDpi =
      User32Function<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, client.cx, client.cy};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&frame, kStyle, FALSE, kExStyle, dpi);
  } else {
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// The default GUI font at the window's dpi: the stock object is made for the system's. Its line
// height is what grows with the dpi, since a size in pixels can round to a far taller line (Tahoma:
// 11 pixels make a 13-pixel line, 17 pixels a 21-pixel one).
HFONT CreateGuiFont(UINT dpi) {
  const HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  LOGFONTW font{};
  ::GetObjectW(stock, sizeof(font), &font);
  const HDC screen = ::GetDC(nullptr);
  const HGDIOBJ previous = ::SelectObject(screen, stock);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen, &metrics);
  ::SelectObject(screen, previous);
  ::ReleaseDC(nullptr, screen);
  // A positive height asks for the height of the line rather than of the characters.
  font.lfHeight = ::MulDiv(metrics.tmHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
  font.lfWidth = 0;
  return ::CreateFontIndirectW(&font);
}

// Room around the text each kind of control needs, in pixels at 96 dpi: borders, margins, focus.
SIZE Padding(ControlKind kind, const TEXTMETRICW& metrics, double toDefault) {
  const auto average = static_cast<LONG>(std::lround(metrics.tmAveCharWidth * toDefault));
  switch (kind) {
    case ControlKind::TextBox:
      return {4 + average, 6};
    case ControlKind::CommandButton:
      return {8 + 2 * average, 8};
    case ControlKind::Label:
      break;
  }
  return {0, 0};
}

// What a control needs to show its text whole in font, in pixels at 96 dpi.
editor::PixelSize Measure(HDC dc, const ControlDescription& control, UINT dpi) {
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // A box shows values; the widest is the lowest.
  const std::wstring text =
      control.kind == ControlKind::TextBox ? std::wstring(L"-32768") : Wide(control.text);
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  const double toDefault = static_cast<double>(kDefaultDpi) / dpi;
  const SIZE padding = Padding(control.kind, metrics, toDefault);
  return {static_cast<int>(std::ceil(extent.cx * toDefault)) + padding.cx,
          static_cast<int>(std::ceil(metrics.tmHeight * toDefault)) + padding.cy};
}

HWND CreateControl(HWND parent, HINSTANCE instance, const ControlDescription& control,
                   const editor::PixelRect& place, HFONT font) {
  const wchar_t* windowClass = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  switch (control.kind) {
    case ControlKind::Label:
      style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
      break;
    case ControlKind::TextBox:
      windowClass = L"EDIT";
      style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::CommandButton:
      windowClass = L"BUTTON";
      style |= WS_TABSTOP | BS_PUSHBUTTON;
      break;
  }
  if (!control.enabledAtStart) {
    style |= WS_DISABLED;
  }
  const HWND created = ::CreateWindowExW(
      exStyle, windowClass, Wide(control.text).c_str(), style, place.left, place.top, place.width,
      place.height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(MainWindow::ControlNumber(control.id))),
      instance, nullptr);
  if (created == nullptr) {
    ThrowLastError("cannot create a control");
  }
  ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return created;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  if (::GetClassInfoExW(instance, kClassName, &windowClass) != 0) {
    return;
  }
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kClassName;
  const auto icon = [instance](int metric) {
    return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(SIE_ICON), IMAGE_ICON,
                                           ::GetSystemMetrics(metric), ::GetSystemMetrics(metric),
                                           LR_DEFAULTCOLOR));
  };
  windowClass.hIcon = icon(SM_CXICON);
  windowClass.hIconSm = icon(SM_CXSMICON);
  if (::RegisterClassExW(&windowClass) == 0) {
    ThrowLastError("cannot register the window class");
  }
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, settings_file::RecordFileOpener open)
    : MainWindow(instance, nullptr, std::move(open)) {}

MainWindow::MainWindow(HINSTANCE instance, editor::Dialogs& dialogs,
                       settings_file::RecordFileOpener open)
    : MainWindow(instance, &dialogs, std::move(open)) {}

MainWindow::MainWindow(HINSTANCE instance, editor::Dialogs* dialogs,
                       settings_file::RecordFileOpener open)
    : m_form(*this, dialogs != nullptr ? *dialogs : m_systemDialogs, std::move(open)) {
  RegisterWindowClass(instance, &MainWindow::WindowProcedure);
  // Everything is made at its size for the system's dpi at once; laying it out again costs a
  // start-up as long as the window's own making.
  ChooseFontAndScale(SystemDpi());
  const SIZE size = WindowSizeFor(ClientSize(), m_dpi);
  const std::wstring title = Wide(editor::Form1Description().title);
  m_window = ::CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, CW_USEDEFAULT,
                               CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance, this);
  if (m_window == nullptr) {
    ThrowLastError("cannot create the window");
  }
  CreateControls(instance);
  if (const UINT dpi = WindowDpi(m_window); dpi != m_dpi) {
    LayOutFor(dpi);
  } else {
    FitClientArea();
  }
  m_form.Start();
}

MainWindow::~MainWindow() {
  m_destroying = true;
  if (m_window != nullptr) {
    ::DestroyWindow(m_window);
  }
  if (m_font != nullptr) {
    ::DeleteObject(m_font);
  }
}

void MainWindow::Show(int how) {
  ::ShowWindow(m_window, how);
  ::UpdateWindow(m_window);
  if (!m_firstFocusGiven) {
    // Only once the window is on the screen: under Wine the first focus starts the input
    // method, whose thread sets up COM, which would otherwise delay the window. A posted message
    // comes before any key waiting in the queue, so keys typed at start still land in the box.
    ::PostMessageW(m_window, kGiveFirstFocus, 0, 0);
  }
}

bool MainWindow::HandleDialogMessage(MSG& message) {
  return ::IsDialogMessageW(m_window, &message) != 0;
}

int MainWindow::ControlNumber(ControlId id) { return kFirstControlNumber + static_cast<int>(id); }

HWND MainWindow::ControlHandle(ControlId id) const {
  return m_controls.at(static_cast<std::size_t>(id));
}

// Creation order is the z-order, which is the tab order for the dialog manager; each label comes
// just before its box, so screen readers take it as the box's name.
void MainWindow::CreateControls(HINSTANCE instance) {
  const double scale = Scale();
  const auto create = [&](ControlId id) {
    const ControlDescription& control = editor::DescriptionOf(id);
    m_controls.at(static_cast<std::size_t>(id)) =
        CreateControl(m_window, instance, control, editor::ToPixels(control.twips, scale), m_font);
  };
  for (const ControlId id : editor::TabOrder()) {
    for (const editor::BoxField& field : editor::BoxFields()) {
      if (field.box == id) {
        create(field.label);
      }
    }
    create(id);
  }
  for (const ControlDescription& control : editor::Form1Description().controls) {
    if (ControlHandle(control.id) == nullptr) {
      create(control.id);
    }
  }
}

void MainWindow::ChooseFontAndScale(UINT dpi) {
  const HFONT font = CreateGuiFont(dpi);
  if (font == nullptr) {
    ThrowLastError("cannot create the font");
  }
  const HDC dc = ::GetDC(nullptr);
  const HGDIOBJ previous = ::SelectObject(dc, font);
  m_fontScale = editor::LayoutScale(
      editor::Form1Description(),
      [&](const ControlDescription& control) { return Measure(dc, control, dpi); });
  ::SelectObject(dc, previous);
  ::ReleaseDC(nullptr, dc);
  m_font = font;
  m_dpi = dpi;
}

double MainWindow::Scale() const { return m_fontScale * m_dpi / kDefaultDpi; }

SIZE MainWindow::ClientSize() const {
  const editor::PixelSize client = editor::ClientSize(editor::Form1Description(), Scale());
  return {client.width, client.height};
}

void MainWindow::LayOutFor(UINT dpi) {
  const HFONT old = m_font;
  ChooseFontAndScale(dpi);
  const double scale = Scale();
  for (const ControlDescription& control : editor::Form1Description().controls) {
    const editor::PixelRect place = editor::ToPixels(control.twips, scale);
    const HWND handle = ControlHandle(control.id);
    ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    ::SetWindowPos(handle, nullptr, place.left, place.top, place.width, place.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (old != nullptr) {
    ::DeleteObject(old);
  }
  const SIZE size = WindowSizeFor(ClientSize(), dpi);
  ::SetWindowPos(m_window, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitClientArea();
  ::InvalidateRect(m_window, nullptr, TRUE);
}

void MainWindow::FitClientArea() {
  // The frame may be drawn at another dpi than asked (a window not yet on its new screen): the
  // client area is what has to come out right.
  const SIZE client = ClientSize();
  RECT frame{};
  RECT inside{};
  ::GetWindowRect(m_window, &frame);
  ::GetClientRect(m_window, &inside);
  if (inside.right != client.cx || inside.bottom != client.cy) {
    ::SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left + client.cx - inside.right,
                   frame.bottom - frame.top + client.cy - inside.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

std::string MainWindow::BoxText(ControlId box) const {
  const HWND handle = ControlHandle(box);
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(handle)) + 1, L'\0');
  const int length = ::GetWindowTextW(handle, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return Utf8(text);
}

void MainWindow::SetBoxText(ControlId box, std::string_view text) {
  ::SetWindowTextW(ControlHandle(box), Wide(text).c_str());
}

void MainWindow::EnableSave() { ::EnableWindow(ControlHandle(ControlId::cmdSave1), TRUE); }

void MainWindow::FocusBox(ControlId box) {
  m_focus = ControlHandle(box);
  if (m_firstFocusGiven) {
    ::SetFocus(m_focus);
  }
  ::SendMessageW(m_focus, EM_SETSEL, 0, -1);
}

LRESULT CALLBACK MainWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* const self =
        static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->m_window = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* const self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        OnCommand(LOWORD(wParam));
      }
      return 0;
    case WM_ACTIVATE:
      // Keeps the focus in the control that had it, as a dialog does.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(m_window, focus)) {
          m_focus = focus;
        }
      } else if (m_focus != nullptr && m_firstFocusGiven) {
        ::SetFocus(m_focus);
      }
      return 0;
    case WM_SETFOCUS:
      if (m_focus != nullptr && m_firstFocusGiven) {
        ::SetFocus(m_focus);
      }
      return 0;
    case kGiveFirstFocus:
      m_firstFocusGiven = true;
      if (m_focus != nullptr) {
        ::SetFocus(m_focus);
      }
      return 0;
    case WM_DPICHANGED: {
      LayOutFor(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(m_window, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      // Closed by the user, the program ends; destroyed by its owner, it does not.
      if (!m_destroying) {
        ::PostQuitMessage(0);
      }
      break;
    case WM_NCDESTROY: {
      const HWND window = m_window;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      m_window = nullptr;
      return ::DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(m_window, message, wParam, lParam);
}

void MainWindow::OnCommand(int number) {
  if (number == ControlNumber(ControlId::cmdLoad1)) {
    m_form.Load();
  } else if (number == ControlNumber(ControlId::cmdSave1)) {
    m_form.Save();
  } else if (number == IDOK) {
    // Enter presses the button that has the focus, and does nothing in a box.
    const HWND focus = ::GetFocus();
    if ((::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0) {
      ::SendMessageW(focus, BM_CLICK, 0, 0);
    }
  }
}

int RunMessageLoop(MainWindow& window) {
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!window.HandleDialogMessage(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

}  // namespace win32
