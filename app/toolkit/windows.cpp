// Top-level windows: opening (modal or not), closing, the quit rule, window keys and the event
// loop.
#include <shobjidl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/toolkit/accessibility.h"
#include "app/toolkit/clipboard.h"
#include "app/toolkit/contrast.h"
#include "app/toolkit/dpi.h"
#include "app/toolkit/event_loop.h"
#include "app/toolkit/geometry.h"
#include "app/toolkit/toolkit.h"
#include "app/toolkit/window_state.h"
#include "platform/wide_text.h"

namespace toolkit {

namespace detail {

WindowState* WindowOf(HWND top_level) {
  return reinterpret_cast<WindowState*>(GetWindowLongPtrW(top_level, GWLP_USERDATA));
}

ControlState* ControlOf(HWND control) {
  return reinterpret_cast<ControlState*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

std::wstring WindowTextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

COLORREF ToColorRef(Colour colour) {
  return colour.button_face ? GetSysColor(COLOR_BTNFACE)
                            : RGB(colour.red, colour.green, colour.blue);
}

// While the program works, what it was showing before.
struct Waiting {
  bool on = false;
  HCURSOR before = nullptr;
};

Waiting& Wait() {
  static Waiting waiting;
  return waiting;
}

bool ShowsWaitCursor(UINT message) {
  if (message != WM_SETCURSOR || !Wait().on) return false;
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  return true;
}

void ReplaceBackground(WindowState& window, Picture picture) {
  ReplacePicture(window.background, picture);
  // The scaled copy was made from the picture replaced.
  ReplacePicture(window.background_at_dpi, Picture{});
}

int CurrentModifiers() {
  return KeyModifiers(GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                      GetKeyState(VK_MENU) < 0);
}

}  // namespace detail

namespace {

using detail::ControlState;
using detail::WindowState;

// What a window made ahead was made for: the screen it opens centred on, at that screen's DPI.
struct Screen {
  int dpi;
  int width, height;
  bool operator==(const Screen&) const = default;
};

Screen ScreenNow() {
  return {SystemDpi(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A window made in idle time, hidden and untitled, that the next opening of its design takes.
struct Spare {
  std::unique_ptr<WindowState> window;
  Screen made_for;
};

struct ToolkitState {
  HINSTANCE instance = nullptr;
  const char* icon_name = "";
  std::vector<std::unique_ptr<WindowState>> open;  // the program's windows, in opening order
  std::vector<Spare> spares;                       // at most one for each design
  std::vector<IdleCallback> idle;
  bool loop_running = false;
  bool taskbar_prepared = false;  // in idle time, once
  UINT_PTR idle_hold = 0;         // the timer that ends the hold on idle work
};

ToolkitState& Toolkit() {
  static ToolkitState state;
  return state;
}

WindowState* FindOpen(const WindowDesign& design) {
  for (const auto& window : Toolkit().open) {
    if (window->design == &design && window->hwnd) return window.get();
  }
  return nullptr;
}

WindowState* FindOpen(HWND hwnd) {
  for (const auto& window : Toolkit().open) {
    if (window->hwnd == hwnd) return window.get();
  }
  return nullptr;
}

ControlState* FindControl(const WindowDesign& design, int control_id) {
  WindowState* window = FindOpen(design);
  if (!window || control_id < 1 || control_id > static_cast<int>(window->controls.size()))
    return nullptr;
  ControlState& control = window->controls[static_cast<std::size_t>(control_id) - 1];
  return control.hwnd ? &control : nullptr;
}

// ---- painting

void PaintWindow(WindowState& window, HDC dc) {
  // Where the controls cover the whole client area (the details window's panel), nothing of the
  // background is ever seen, and its picture need not be decoded.
  RECT visible;
  if (GetClipBox(dc, &visible) == NULLREGION) return;
  RECT client;
  GetClientRect(window.hwnd, &client);
  if (detail::ContrastThemeOn()) {
    detail::PaintTiled(dc, client, detail::BackgroundColour(window.design->background), Picture{});
    return;
  }
  if (window.carried_background) {
    detail::ReplaceBackground(window, CarriedPicture(*window.carried_background));
    window.carried_background = nullptr;
  }
  const Picture* tile = &window.background;
  if (window.dpi != kDesignDpi && window.background.bitmap) {
    if (!window.background_at_dpi.bitmap) {
      window.background_at_dpi = detail::PictureAtDpi(window.background, window.dpi);
    }
    tile = &window.background_at_dpi;
  }
  detail::PaintTiled(dc, client, detail::ToColorRef(window.design->background), *tile);
}

// ---- focus and keys

std::vector<HWND> TabStops(const WindowState& window) {
  std::vector<HWND> stops;
  for (const ControlState& control : window.controls) {
    if (control.design->tab_stop && IsWindowVisible(control.hwnd) &&
        IsWindowEnabled(control.hwnd)) {
      stops.push_back(control.hwnd);
    }
  }
  return stops;
}

void FocusTabStop(WindowState& window) {
  if (window.focus && IsWindow(window.focus) && IsChild(window.hwnd, window.focus)) {
    SetFocus(window.focus);
    return;
  }
  const std::vector<HWND> stops = TabStops(window);
  SetFocus(stops.empty() ? window.hwnd : stops.front());
}

void MoveFocus(WindowState& window, bool backwards) {
  const std::vector<HWND> stops = TabStops(window);
  if (stops.empty()) return;
  HWND focus = GetFocus();
  auto at = std::find_if(stops.begin(), stops.end(),
                         [focus](HWND stop) { return stop == focus || IsChild(stop, focus); });
  std::size_t index =
      at == stops.end() ? stops.size() - 1 : static_cast<std::size_t>(at - stops.begin());
  index = backwards ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
  SetFocus(stops[index]);
}

// ---- closing

// A modal window gives the others their former state back before it goes, so that the system
// activates one of them, not some other program's window.
void RestoreOthers(WindowState& window) {
  for (const auto& [hwnd, was_enabled] : window.others) {
    if (IsWindow(hwnd)) EnableWindow(hwnd, was_enabled);
  }
  window.others.clear();
}

// An unowned window leaves the activation to the system, which may pick another program's window:
// the window that was enabled again last takes it.
void Destroy(WindowState& window) {
  HWND next = nullptr;
  for (const auto& [hwnd, was_enabled] : window.others) {
    if (was_enabled && IsWindowVisible(hwnd)) next = hwnd;
  }
  const bool was_active = GetActiveWindow() == window.hwnd;
  // Readers close what they read of a dialog; the window is still there to be asked.
  if (window.modal) NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, window.hwnd, OBJID_WINDOW, CHILDID_SELF);
  RestoreOthers(window);
  DestroyWindow(window.hwnd);
  if (next && was_active && IsWindow(next)) SetForegroundWindow(next);
}

// What the record holds besides its window, given back; a modal loop waiting on it ends.
void Release(WindowState& window) {
  RestoreOthers(window);
  if (window.hwnd) detail::ForgetReaderObjects(window.hwnd);
  detail::ReleaseControls(window);
  detail::ReplaceBackground(window, Picture{});
  if (window.destroyed) *window.destroyed = true;
}

void DestroySpare(Spare& spare) {
  DestroyWindow(spare.window->hwnd);
  Release(*spare.window);
}

void DestroySpares() {
  // Taken out first: their destruction comes back to Forget.
  std::vector<Spare> spares = std::move(Toolkit().spares);
  Toolkit().spares.clear();
  for (Spare& spare : spares) DestroySpare(spare);
}

// A window destroyed, open or made ahead.
void Forget(HWND hwnd) {
  auto& open = Toolkit().open;
  auto at =
      std::find_if(open.begin(), open.end(), [hwnd](const auto& w) { return w->hwnd == hwnd; });
  if (at == open.end()) {
    auto& spares = Toolkit().spares;
    auto spare = std::find_if(spares.begin(), spares.end(),
                              [hwnd](const Spare& s) { return s.window->hwnd == hwnd; });
    if (spare == spares.end()) return;
    std::unique_ptr<WindowState> window = std::move(spare->window);
    spares.erase(spare);
    Release(*window);
    return;
  }
  std::unique_ptr<WindowState> window = std::move(*at);
  open.erase(at);
  Release(*window);
  // The quit rule: no window of the program left while the loop runs. The windows made ahead go
  // first, while everything they use is still there.
  if (open.empty() && Toolkit().loop_running) {
    DestroySpares();
    PostQuitMessage(0);
  }
}

// ---- display scale

DWORD StyleOf(const WindowDesign& design) {
  return WS_CAPTION | WS_CLIPCHILDREN |
         (design.title_bar == TitleBar::kCloseBoxAndSystemMenu ? WS_SYSMENU : 0);
}

// The design's outer size is at 96 DPI, frame included: at another DPI its client area is scaled,
// and the frame is what the system draws at that DPI.
Size OuterSizeAt(const WindowDesign& design, int dpi) {
  if (dpi == kDesignDpi) return design.outer_size;
  const DWORD style = StyleOf(design);
  return ScaledOuterSize(design.outer_size, FrameAt(style, 0, kDesignDpi), FrameAt(style, 0, dpi),
                         dpi);
}

// The program's icon at the system's icon sizes for the DPI, made once for each DPI.
struct Icons {
  int dpi;
  HICON big_icon;
  HICON small_icon;
};

Icons IconsAt(int dpi) {
  static std::vector<Icons> made;
  for (const Icons& icons : made) {
    if (icons.dpi == dpi) return icons;
  }
  const std::wstring name = WideFromText(Toolkit().icon_name);
  const auto load = [&](int width, int height) {
    return static_cast<HICON>(LoadImageW(Toolkit().instance, name.c_str(), IMAGE_ICON,
                                         SystemMetricAt(width, dpi), SystemMetricAt(height, dpi),
                                         0));
  };
  made.push_back({dpi, load(SM_CXICON, SM_CYICON), load(SM_CXSMICON, SM_CYSMICON)});
  return made.back();
}

// The class's icons are the system DPI's; a window at another DPI gets its own.
void SetIcons(const WindowState& window) {
  const Icons icons = IconsAt(window.dpi);
  if (icons.big_icon)
    SendMessageW(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big_icon));
  if (icons.small_icon) {
    SendMessageW(window.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small_icon));
  }
}

// The window at a new DPI: its controls, fonts and pictures scaled again, its place and size
// `suggested` (by the system) or, when none, its scaled size centred where it was.
void TakeDpi(WindowState& window, int dpi, const RECT* suggested) {
  if (dpi <= 0) return;
  window.dpi = dpi;
  detail::ReplacePicture(window.background_at_dpi, Picture{});
  detail::ScaleControls(window);
  SetIcons(window);
  RECT place;
  if (suggested) {
    place = *suggested;
  } else {
    GetWindowRect(window.hwnd, &place);
    const Size size = OuterSizeAt(*window.design, dpi);
    const int x = (place.left + place.right - size.width) / 2;
    const int y = (place.top + place.bottom - size.height) / 2;
    place = {x, y, x + size.width, y + size.height};
  }
  SetWindowPos(window.hwnd, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// ---- the contrast theme

// Under a contrast theme the focus shows on buttons too, not only after the keyboard was used; once
// the theme ends, a window whose cues were hidden hides them again.
void ShowFocusCues(WindowState& window) {
  const bool hidden =
      SendMessageW(window.hwnd, WM_QUERYUISTATE, 0, 0) & static_cast<LRESULT>(UISF_HIDEFOCUS);
  if (detail::ContrastThemeOn() && hidden) {
    SendMessageW(window.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    window.focus_cues_shown = true;
  } else if (!detail::ContrastThemeOn() && window.focus_cues_shown) {
    SendMessageW(window.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    window.focus_cues_shown = false;
  }
}

// Windows tells every top-level window; each reads the setting again and is drawn anew, frame
// included (the skin steps aside or back on the same messages).
void FollowTheme(WindowState& window) {
  detail::ReadContrastTheme();
  detail::FollowContrastTheme(window);
  ShowFocusCues(window);
  RedrawWindow(window.hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* window =
        static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd = hwnd;
    window->dpi = WindowDpi(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  WindowState* window = detail::WindowOf(hwnd);
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);

  LRESULT result = 0;
  if (detail::HandleChildNotification(message, wparam, lparam, &result)) return result;
  if (detail::AnswerReader(hwnd, message, wparam, lparam, &result)) return result;
  if (detail::TellsOfThemeChange(message, wparam)) FollowTheme(*window);
  if (detail::ShowsWaitCursor(message)) return TRUE;
  switch (message) {
    case WM_CREATE:
      return detail::CreateControls(*window, Toolkit().instance) ? 0 : -1;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      PaintWindow(*window, dc);
      EndPaint(hwnd, &paint);
      detail::PaintLabelsWithContainer(*window, hwnd, paint.rcPaint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintWindow(*window, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) window->focus = focus;
      } else if (!HIWORD(wparam)) {
        FocusTabStop(*window);
      }
      return 0;
    case WM_SETFOCUS:
      FocusTabStop(*window);
      return 0;
    case WM_CLOSE:
      // A window that a modal one has disabled closes after it, not from outside meanwhile.
      if (!IsWindowEnabled(hwnd)) return 0;
      [[fallthrough]];
    case detail::kCloseRequest:
      Destroy(*window);
      return 0;
    case WM_DESTROY:
      RestoreOthers(*window);
      return 0;
    case kGetDpiScaledSizeMessage: {
      // Asked before a move to a monitor of another scale: the design's size there, whose frame
      // does not scale linearly; the system then suggests it with WM_DPICHANGED.
      auto* size = reinterpret_cast<SIZE*>(lparam);
      if (!size || static_cast<int>(wparam) <= 0) return FALSE;
      const Size outer = OuterSizeAt(*window->design, static_cast<int>(wparam));
      *size = {outer.width, outer.height};
      return TRUE;
    }
    case kDpiChangedMessage:
      // Moved to a monitor of another scale: the system suggests the place and size there.
      TakeDpi(*window, HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      Forget(hwnd);
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// An unowned window has a taskbar button of its own; a modal one gives it back. The shell's object
// for that is made once for the run: in idle time before the first modal window where there is
// some (making it is what takes the time, about 7 ms under Wine), else at the first one.
ITaskbarList*& Taskbar() {
  static ITaskbarList* taskbar = nullptr;
  return taskbar;
}

ITaskbarList* TaskbarObject() {
  ITaskbarList*& taskbar = Taskbar();
  if (!taskbar) {
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                                reinterpret_cast<void**>(&taskbar)))) {
      taskbar = nullptr;
      return nullptr;
    }
    if (FAILED(taskbar->HrInit())) {
      taskbar->Release();
      taskbar = nullptr;
    }
  }
  return taskbar;
}

void RemoveTaskbarButton(HWND hwnd) {
  if (ITaskbarList* taskbar = TaskbarObject()) taskbar->DeleteTab(hwnd);
}

void DisableOthers(WindowState& window) {
  for (const auto& other : Toolkit().open) {
    if (other.get() == &window || !other->hwnd) continue;
    window.others.emplace_back(other->hwnd, IsWindowEnabled(other->hwnd) != FALSE);
    EnableWindow(other->hwnd, FALSE);
  }
}

// A nested event loop until the modal window is gone. A quit message met here is handed on to the
// loop outside.
void RunModalLoop(HWND hwnd, const bool& destroyed) {
  while (!destroyed) {
    int quit_code = 0;
    if (!PumpOneMessage(&quit_code)) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
      PostQuitMessage(quit_code);
      return;
    }
  }
}

// The window and its controls, hidden and untitled (no search by its title finds it before it
// opens), centred on the primary screen at that screen's DPI; null when it cannot be made.
std::unique_ptr<WindowState> MakeWindow(const WindowDesign& design, const Screen& screen) {
  auto window = std::make_unique<WindowState>();
  window->design = &design;
  const Size outer = OuterSizeAt(design, screen.dpi);
  const Point place = CentredOnScreen({screen.width, screen.height}, outer);
  if (!CreateWindowExW(0, detail::kWindowClass, L"", StyleOf(design), place.x, place.y, outer.width,
                       outer.height, nullptr, nullptr, Toolkit().instance, window.get())) {
    Release(*window);
    return nullptr;
  }
  window->carried_background = design.background_picture;
  // Made on a monitor of another scale than the system's.
  if (window->dpi != screen.dpi) TakeDpi(*window, window->dpi, nullptr);
  return window;
}

std::vector<Spare>::iterator SpareOf(const WindowDesign& design) {
  auto& spares = Toolkit().spares;
  return std::find_if(spares.begin(), spares.end(),
                      [&design](const Spare& s) { return s.window->design == &design; });
}

// Made ahead for the screen as it is now, or none.
std::unique_ptr<WindowState> TakeSpare(const WindowDesign& design) {
  auto& spares = Toolkit().spares;
  auto at = SpareOf(design);
  if (at == spares.end()) return nullptr;
  Spare spare = std::move(*at);
  spares.erase(at);
  if (spare.made_for == ScreenNow()) return std::move(spare.window);
  DestroySpare(spare);
  return nullptr;
}

void PrepareSpareInIdleTime(const WindowDesign& design);

void CALLBACK EndIdleHold(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (Toolkit().idle_hold == timer) Toolkit().idle_hold = 0;
}

// A window just shown is not quite on the screen yet: the system's last messages for it come a
// little after its paint (under Wine, the X server's), and a piece of idle work in their way would
// hold them back. A person does not act that fast; the idle work waits.
void HoldIdleWork() {
  constexpr UINT kHoldMs = 200;
  if (Toolkit().idle_hold) KillTimer(nullptr, Toolkit().idle_hold);
  Toolkit().idle_hold = SetTimer(nullptr, 0, kHoldMs, EndIdleHold);
}

}  // namespace

bool PrepareToolkit(HINSTANCE instance, const char* icon_name) {
  detail::ReadContrastTheme();
  Toolkit().instance = instance;
  Toolkit().icon_name = icon_name;
  const std::wstring icon = WideFromText(icon_name);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hIcon =
      static_cast<HICON>(LoadImageW(instance, icon.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, icon.c_str(), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
  window_class.lpszClassName = detail::kWindowClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return false;
  return detail::RegisterControlClasses(instance);
}

bool OpenWindow(const WindowDesign& design, bool modal) {
  if (WindowState* open = FindOpen(design)) {
    SetForegroundWindow(open->hwnd);
    return true;
  }
  // Made in idle time where there was some, and then another for the next time.
  std::unique_ptr<WindowState> owned = TakeSpare(design);
  if (owned) PrepareSpareInIdleTime(design);
  if (!owned) owned = MakeWindow(design, ScreenNow());
  if (!owned) return false;
  WindowState* window = owned.get();
  const HWND hwnd = window->hwnd;
  window->modal = modal;
  // Set when the window's record goes (WM_NCDESTROY); only read while this call runs.
  bool destroyed = false;
  window->destroyed = &destroyed;
  Toolkit().open.push_back(std::move(owned));
  if (modal) DisableOthers(*window);
  SetWindowTextW(hwnd, WideFromText(design.title).c_str());

  if (design.on_created) design.on_created();
  if (destroyed) return true;  // OnCreated closed it already
  ShowFocusCues(*window);
  // The first window takes the show state the program was started with. A modal one leaves its
  // erasing to its paint, which draws every pixel anyway: the system would otherwise erase each of
  // its controls on its own before that, a trip to the system for each.
  if (modal) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_DEFERERASE);
  } else {
    ShowWindow(hwnd, SW_SHOWNORMAL);
  }
  // Its controls too, before the work that follows (the taskbar, a modal loop): the window reaches
  // the screen whole. Looking at the queue hands what was drawn to the screen, under Wine too.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG pending;
  PeekMessageW(&pending, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE);
  HoldIdleWork();
  // Not of the system's dialog class, so the system does not tell readers that a dialog opened.
  if (modal) NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, hwnd, OBJID_WINDOW, CHILDID_SELF);
  EndWaiting();
  if (!modal) {
    window->destroyed = nullptr;
    return true;
  }
  RemoveTaskbarButton(hwnd);
  RunModalLoop(hwnd, destroyed);
  return true;
}

void BeginWaiting() {
  detail::Waiting& waiting = detail::Wait();
  if (waiting.on) return;
  waiting.on = true;
  waiting.before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void EndWaiting() {
  detail::Waiting& waiting = detail::Wait();
  if (!waiting.on) return;
  waiting.on = false;
  SetCursor(waiting.before);
}

void CloseWindow(const WindowDesign& design) {
  if (WindowState* window = FindOpen(design))
    PostMessageW(window->hwnd, detail::kCloseRequest, 0, 0);
}

bool IsOpen(const WindowDesign& design) { return FindOpen(design) != nullptr; }

Text GetText(const WindowDesign& design, int control_id) {
  ControlState* control = FindControl(design, control_id);
  if (!control) return Text("");
  return Text(TextFromWide(detail::WindowTextOf(control->hwnd)));
}

void SetText(const WindowDesign& design, int control_id, const Text& text) {
  ControlState* control = FindControl(design, control_id);
  if (control) SetWindowTextW(control->hwnd, WideFromText(text).c_str());
}

void SetPicture(const WindowDesign& design, int control_id, const ByteBuffer& bytes) {
  ControlState* control = FindControl(design, control_id);
  if (control && control->design->kind == ControlKind::kPictureBox) {
    detail::SetControlPicture(*control, DecodePicture(bytes.data(), bytes.size()));
  }
}

namespace {

// Drawn at once under the window's controls; a carried picture is decoded when first seen.
void SetBackground(WindowState& window, Picture picture, const EmbeddedFile* carried) {
  detail::ReplaceBackground(window, picture);
  window.carried_background = carried;
  if (IsWindowVisible(window.hwnd)) {
    RedrawWindow(window.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

// Idle preparation: what the windows to come will show, one piece per call, and then the window
// itself, made ahead.
struct Preparation {
  const WindowDesign* design;
  std::size_t next;  // rows of the control table, then the window's own background, then the window
};

std::vector<Preparation>& Preparations() {
  static std::vector<Preparation> queue;
  return queue;
}

bool PrepareNextPiece() {
  auto& queue = Preparations();
  while (!queue.empty()) {
    Preparation& front = queue.front();
    const auto& controls = front.design->controls;
    if (front.next < controls.size()) {
      const ControlDesign& control = controls[front.next++];
      if (control.picture) CarriedPicture(*control.picture);
      // For the DPI of the screen it will open on.
      const int dpi = SystemDpi();
      if (control.picture && control.kind == ControlKind::kPictureBox) {
        detail::DesignLook(control, dpi);
      }
      detail::SharedFont(control.font, control.kind == ControlKind::kHyperlinkLabel, dpi);
      return true;
    }
    if (front.next == controls.size()) {
      ++front.next;
      if (const EmbeddedFile* background = front.design->background_picture) {
        CarriedPicture(*background);
        return true;
      }
    }
    const WindowDesign& design = *front.design;
    queue.erase(queue.begin());
    if (SpareOf(design) == Toolkit().spares.end()) {
      const Screen screen = ScreenNow();
      if (std::unique_ptr<WindowState> window = MakeWindow(design, screen)) {
        Toolkit().spares.push_back({std::move(window), screen});
      }
      return true;
    }
  }
  // Last, once: the taskbar object through which the windows to come, opened modally, give their
  // button back.
  if (!Toolkit().taskbar_prepared) {
    Toolkit().taskbar_prepared = true;
    TaskbarObject();
  }
  return false;
}

void PrepareSpareInIdleTime(const WindowDesign& design) {
  Preparations().push_back({&design, design.controls.size() + 1});
}

}  // namespace

void SetBackgroundPicture(const WindowDesign& design, const ByteBuffer& bytes) {
  if (WindowState* window = FindOpen(design)) {
    SetBackground(*window, DecodePicture(bytes.data(), bytes.size()), nullptr);
  }
}

void SetBackgroundPicture(const WindowDesign& design, const EmbeddedFile& carried) {
  if (WindowState* window = FindOpen(design)) SetBackground(*window, Picture{}, &carried);
}

void PrepareInIdleTime(const WindowDesign& design) {
  auto& idle = Toolkit().idle;
  if (std::find(idle.begin(), idle.end(), PrepareNextPiece) == idle.end()) {
    AddIdleCallback(PrepareNextPiece);
  }
  Preparations().push_back({&design, 0});
}

void SetLoopRunning(bool running) { Toolkit().loop_running = running; }

bool AnyWindowOpen() { return !Toolkit().open.empty(); }

void AddIdleCallback(IdleCallback callback) {
  if (callback) Toolkit().idle.push_back(callback);
}

bool DoIdleWork() {
  if (Toolkit().idle_hold) return false;
  for (IdleCallback callback : Toolkit().idle) {
    if (callback()) return true;
  }
  return false;
}

bool HandleWindowKeys(const MSG& message) {
  if (message.message != WM_KEYDOWN || !message.hwnd) return false;
  WindowState* window = FindOpen(GetAncestor(message.hwnd, GA_ROOT));
  if (!window) return false;
  switch (message.wParam) {
    case VK_TAB:
      MoveFocus(*window, GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_ESCAPE:
      if (!window->design->esc_closes) return false;
      CloseWindow(*window->design);
      return true;
    case 'C':
      // Ctrl alone: with Alt it is AltGr, which types a character.
      if (!window->design->ctrl_c_copies_text || detail::CurrentModifiers() != kCtrl) return false;
      detail::CopyWindowText(*window);
      return true;
    default:
      // Enter would click the default button; no window has one, so it goes on to the control.
      return false;
  }
}

bool PumpOneMessage(int* quit_code) {
  MSG message;
  while (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && DoIdleWork()) {
  }
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    *quit_code = got == 0 ? static_cast<int>(message.wParam) : 0;
    return false;
  }
  if (!HandleWindowKeys(message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

void DiscardToolkitState() {
  // The windows themselves go with the process; their records stay reachable from them until then.
  for (auto& window : Toolkit().open) static_cast<void>(window.release());
  Toolkit().open.clear();
  Toolkit().idle.clear();
  Toolkit().loop_running = false;
  Preparations().clear();
  DestroySpares();
  if (Toolkit().idle_hold) KillTimer(nullptr, Toolkit().idle_hold);
  Toolkit().idle_hold = 0;
  if (ITaskbarList*& taskbar = Taskbar()) {
    taskbar->Release();
    taskbar = nullptr;
  }
  detail::ReleaseReaderServices();
}

HWND WindowHandle(const WindowDesign& design) {
  WindowState* window = FindOpen(design);
  return window ? window->hwnd : nullptr;
}

HWND ControlHandle(const WindowDesign& design, int control_id) {
  ControlState* control = FindControl(design, control_id);
  return control ? control->hwnd : nullptr;
}

}  // namespace toolkit
