#include "skin/frame_skin.h"

#include <windowsx.h>
// Its values only: the one function used is bound at run time, where it exists.
#include <dwmapi.h>

#include <algorithm>

#include "skin/contrast_theme.h"
#include "skin/display_scale.h"
#include "skin/dpi_functions.h"
#include "skin/gdi_paint.h"
#include "skin/skin_look.h"
#include "skin/subclass.h"
#include "skin/system_library.h"
#include "skin/window_data.h"

namespace skin {
namespace {

constexpr UINT_PTR kSubclassId = 0x53484546;  // "SHEF"
// Sent by the theme engine of XP and later to paint the caption and frame behind our back.
constexpr UINT kUahDrawCaption = 0x00AE;
constexpr UINT kUahDrawFrame = 0x00AF;
// Lengths at 96 DPI, as every length of the look.
constexpr int kTitleGap = 5;   // between the icon and the title
constexpr int kBoxMargin = 2;  // around a box's symbol, and the restore symbol's offset
constexpr int kIconSlack = 2;  // right of the icon, still the system menu's

struct FrameState {
  bool active = false;
  int hot = HTNOWHERE;      // caption box under the pointer
  int pressed = HTNOWHERE;  // caption box the left button went down on, while it is held
  bool pressed_inside = false;
  SIZE region_size = {};        // the window size the rounded corners were cut for; 0 when none
  UINT region_dpi = 0;          // and the scale they were cut at
  HICON icon_source = nullptr;  // the window's icon as last drawn
  int icon_size = 0;            // and the size it was drawn at
  HICON icon_copy = nullptr;    // ours: the icon at that size when the source has another size
  bool framed = false;          // the first WM_NCPAINT has come
  bool system_frame = false;    // given back to the system for a contrast theme
};

struct CaptionBox {
  int code = HTNOWHERE;
  RECT rect = {};
  bool enabled = true;
};

// Everything in window coordinates, origin at the window's top-left corner.
struct FrameLayout {
  UINT dpi = kDefaultDpi;
  int width = 0, height = 0;
  RECT client = {};
  int line = 0;       // outer frame line
  RECT caption = {};  // the title band, from the outer line down to the client area
  HICON icon = nullptr;
  RECT icon_rect = {};
  CaptionBox boxes[3];
  int box_count = 0;
  RECT title = {};
};

bool IsCaptionBox(WPARAM code) {
  return code == HTCLOSE || code == HTMAXBUTTON || code == HTMINBUTTON;
}

// Windows whose frame we draw right now; the style may change after creation, and a contrast theme
// may come and go.
bool DrawsFrame(HWND window) {
  LONG style = GetWindowLongA(window, GWL_STYLE);
  return (style & WS_CAPTION) == WS_CAPTION && !(style & (WS_CHILD | WS_VSCROLL | WS_HSCROLL)) &&
         !IsIconic(window) && !GetMenu(window) && !ContrastThemeOn();
}

bool CloseEnabled(HWND window) {
  if (GetClassLongA(window, GCL_STYLE) & CS_NOCLOSE) return false;
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return true;
  UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

HICON WindowIcon(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
  return icon;
}

FrameLayout LayoutFrame(HWND window) {
  FrameLayout f;
  f.dpi = WindowDpi(window);
  RECT outer;
  GetWindowRect(window, &outer);
  f.width = outer.right - outer.left;
  f.height = outer.bottom - outer.top;
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  RECT client;
  GetClientRect(window, &client);
  f.client = {origin.x - outer.left, origin.y - outer.top, origin.x - outer.left + client.right,
              origin.y - outer.top + client.bottom};
  int border = std::max(0L, std::min(f.client.left, f.height - f.client.bottom));
  f.line = std::min(LengthOf(kFrameLineWidth, f.dpi), border);
  f.caption = {f.line, f.line, f.width - f.line, f.client.top};
  if (f.caption.bottom <= f.caption.top) return f;

  LONG style = GetWindowLongA(window, GWL_STYLE);
  LONG ex_style = GetWindowLongA(window, GWL_EXSTYLE);
  // A sizing border stays free for sizing; on a fixed frame the boxes sit flush in the corner.
  RECT band =
      (style & WS_THICKFRAME) ? RECT{border, border, f.width - border, f.client.top} : f.caption;
  int box_width = std::min<int>(LengthOf(kCaptionButtonWidth, f.dpi), (band.right - band.left) / 4);
  int right = band.right;
  auto add_box = [&](int code, bool enabled) {
    f.boxes[f.box_count++] = {code, {right - box_width, band.top, right, band.bottom}, enabled};
    right -= box_width;
  };
  if (style & WS_SYSMENU) {
    add_box(HTCLOSE, CloseEnabled(window));
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
      add_box(HTMAXBUTTON, style & WS_MAXIMIZEBOX);
      add_box(HTMINBUTTON, style & WS_MINIMIZEBOX);
    }
  }

  int left = std::max<int>(border, f.line) + LengthOf(kTitleIndent, f.dpi);
  if ((style & WS_SYSMENU) && !(ex_style & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW))) {
    f.icon = WindowIcon(window);
  }
  if (f.icon) {
    int size = SystemMetricForDpi(SM_CXSMICON, f.dpi);
    int top = f.caption.top + (f.caption.bottom - f.caption.top - size) / 2;
    f.icon_rect = {left, top, left + size, top + size};
    left += size + ScaleToDpi(kTitleGap, f.dpi);
  }
  f.title = {left, f.caption.top, right - ScaleToDpi(kTitleGap, f.dpi), f.caption.bottom};
  return f;
}

const CaptionBox* FindBox(const FrameLayout& f, int code) {
  for (int i = 0; i < f.box_count; ++i) {
    if (f.boxes[i].code == code) return &f.boxes[i];
  }
  return nullptr;
}

POINT ToWindowPoint(HWND window, POINT screen) {
  RECT outer;
  GetWindowRect(window, &outer);
  return {screen.x - outer.left, screen.y - outer.top};
}

// Draws the box's symbol in a square of the glyph size, centred in the box.
void DrawGlyph(HDC dc, const CaptionBox& box, bool zoomed, COLORREF colour, UINT dpi) {
  const int margin = ScaleToDpi(kBoxMargin, dpi);
  int size = std::min<int>(
      LengthOf(kCaptionGlyphSize, dpi),
      std::min(box.rect.right - box.rect.left, box.rect.bottom - box.rect.top) - margin);
  int stroke = std::min(LengthOf(kCaptionGlyphStroke, dpi), std::max(1, size / 3));
  if (size <= 0) return;
  int x = box.rect.left + (box.rect.right - box.rect.left - size) / 2;
  int y = box.rect.top + (box.rect.bottom - box.rect.top - size) / 2;
  switch (box.code) {
    case HTCLOSE:
      for (int i = 0; i + stroke <= size; ++i) {
        FillSolid(dc, {x + i, y + i, x + i + stroke, y + i + stroke}, colour);
        FillSolid(dc, {x + size - stroke - i, y + i, x + size - i, y + i + stroke}, colour);
      }
      break;
    case HTMINBUTTON:
      FillSolid(dc, {x, y + size / 2, x + size, y + size / 2 + stroke}, colour);
      break;
    case HTMAXBUTTON:
      if (zoomed) {
        int inner = size - margin;
        FillRing(dc, {x, y + margin, x + inner, y + margin + inner}, stroke, colour);
        FillSolid(dc, {x + margin, y, x + size, y + stroke}, colour);
        FillSolid(dc, {x + size - stroke, y, x + size, y + inner}, colour);
      } else {
        FillRing(dc, {x, y, x + size, y + size}, stroke, colour);
      }
      break;
  }
}

void DrawCaptionBox(HDC dc, HWND window, const CaptionBox& box, const FrameState& state, UINT dpi) {
  bool pressed = state.pressed == box.code && state.pressed_inside;
  bool hot = box.enabled && state.pressed == HTNOWHERE && state.hot == box.code;
  COLORREF caption = ColourOf(state.active ? kCaptionActive : kCaptionInactive);
  COLORREF text = ColourOf(state.active ? kCaptionTextActive : kCaptionTextInactive);
  COLORREF back = caption, glyph = text;
  if (box.code == HTCLOSE) {
    if (state.active) back = ColourOf(kCloseNormal), glyph = ColourOf(kCloseGlyph);
    if (pressed) back = ColourOf(kClosePressed), glyph = ColourOf(kCloseGlyphHot);
    if (hot) back = ColourOf(kCloseHover), glyph = ColourOf(kCloseGlyphHot);
  } else {
    if (pressed) back = ColourOf(kCaptionButtonPressed);
    if (hot) back = ColourOf(kCaptionButtonHover);
  }
  if (!box.enabled) glyph = ColourOf(kControlDisabled);
  FillSolid(dc, box.rect, back);
  DrawGlyph(dc, box, IsZoomed(window), glyph, dpi);
}

void DrawTitle(HDC dc, HWND window, const FrameLayout& f, const FrameState& state) {
  WindowText title(window);
  const wchar_t* text = title.text();
  int length = title.length();
  if (length > 0 && f.title.right > f.title.left) {
    HGDIOBJ old_font = SelectObject(dc, CaptionFont(f.dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColourOf(state.active ? kCaptionTextActive : kCaptionTextInactive));
    RECT area = f.title;
    if (MetricOf(kTitleAlign) == 1) {
      SIZE extent;
      GetTextExtentPoint32W(dc, text, length, &extent);
      area.left = std::max<LONG>(area.left, (f.width - extent.cx) / 2);
    }
    DrawTextW(dc, text, length, &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);
    SelectObject(dc, old_font);
  }
}

int IconSide(HICON icon) {
  ICONINFO info;
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  // A monochrome icon keeps its AND and XOR masks one above the other.
  return info.hbmColor ? bitmap.bmWidth : bitmap.bmHeight / 2;
}

// The window's icon at the size the caption shows: one of another size is taken afresh from its
// own resource, which may hold that size (stretched by the system when it does not), once per
// icon and size rather than at every paint.
HICON CaptionIcon(FrameState& state, HICON source, int size) {
  if (source != state.icon_source || size != state.icon_size) {
    if (state.icon_copy) DestroyIcon(state.icon_copy);
    state.icon_copy = nullptr;
    state.icon_source = source;
    state.icon_size = size;
    if (IconSide(source) != size) {
      state.icon_copy =
          static_cast<HICON>(CopyImage(source, IMAGE_ICON, size, size, LR_COPYFROMRESOURCE));
    }
  }
  return state.icon_copy ? state.icon_copy : source;
}

// The title band, drawn off screen: outer line on top, caption colour, icon, title, boxes.
void DrawCaption(HDC dc, HWND window, const FrameLayout& f, FrameState& state) {
  FillSolid(dc, {0, 0, f.width, f.client.top},
            ColourOf(state.active ? kFrameLineActive : kFrameLineInactive));
  FillSolid(dc, f.caption, ColourOf(state.active ? kCaptionActive : kCaptionInactive));
  if (f.icon) {
    int size = f.icon_rect.right - f.icon_rect.left;
    DrawIconEx(dc, f.icon_rect.left, f.icon_rect.top, CaptionIcon(state, f.icon, size), size, size,
               0, nullptr, DI_NORMAL);
  }
  DrawTitle(dc, window, f, state);
  for (int i = 0; i < f.box_count; ++i) DrawCaptionBox(dc, window, f.boxes[i], state, f.dpi);
}

void PaintFrame(HWND window, FrameState& state) {
  FrameLayout f = LayoutFrame(window);
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  ExcludeClipRect(dc, f.client.left, f.client.top, f.client.right, f.client.bottom);
  // Sides and bottom are plain fills that cannot flicker; the band goes through a bitmap.
  COLORREF frame = ColourOf(state.active ? kFrameActive : kFrameInactive);
  FillSolid(dc, {0, f.client.top, f.client.left, f.height}, frame);
  FillSolid(dc, {f.client.right, f.client.top, f.width, f.height}, frame);
  FillSolid(dc, {f.client.left, f.client.bottom, f.client.right, f.height}, frame);
  FillRing(dc, {0, 0, f.width, f.height}, f.line,
           ColourOf(state.active ? kFrameLineActive : kFrameLineInactive));
  if (f.client.top > 0) {
    OffscreenDc band = BeginOffscreen(dc, f.width, f.client.top);
    DrawCaption(band.dc, window, f, state);
    EndOffscreen(band);
  }
  ReleaseDC(window, dc);
}

// Until the first WM_NCPAINT of a window just shown the whole frame is still to be painted, and
// that message paints it once.
void Repaint(HWND window, FrameState& state) {
  if (state.framed && IsWindowVisible(window) && DrawsFrame(window)) PaintFrame(window, state);
}

LRESULT AdjustHitTest(HWND window, LRESULT system, POINT screen) {
  FrameLayout f = LayoutFrame(window);
  POINT at = ToWindowPoint(window, screen);
  for (int i = 0; i < f.box_count; ++i) {
    if (PtInRect(&f.boxes[i].rect, at)) return f.boxes[i].code;
  }
  // The system's own boxes lie elsewhere; only what we draw may answer as a box.
  if (IsCaptionBox(system) || system == HTHELP) return HTCAPTION;
  if (system == HTSYSMENU) {
    RECT icon_area = {f.caption.left, f.caption.top,
                      f.icon_rect.right + ScaleToDpi(kIconSlack, f.dpi), f.caption.bottom};
    return f.icon && PtInRect(&icon_area, at) ? HTSYSMENU : HTCAPTION;
  }
  if (system == HTCAPTION && f.icon && at.x < f.icon_rect.right + ScaleToDpi(kIconSlack, f.dpi) &&
      at.y >= f.caption.top && at.y < f.caption.bottom) {
    return HTSYSMENU;
  }
  return system;
}

WPARAM BoxCommand(HWND window, int code) {
  if (code == HTMINBUTTON) return SC_MINIMIZE;
  if (code == HTMAXBUTTON) return IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE;
  return SC_CLOSE;
}

void UpdateCornerRegion(HWND window, FrameState& state) {
  RECT outer;
  GetWindowRect(window, &outer);
  SIZE size = {outer.right - outer.left, outer.bottom - outer.top};
  UINT dpi = WindowDpi(window);
  int radius = LengthOf(kCornerRadius, dpi);
  if (radius == 0 || IsZoomed(window) || !DrawsFrame(window)) {
    if (state.region_size.cx != 0) SetWindowRgn(window, nullptr, TRUE);
    state.region_size = {};
    return;
  }
  if (size.cx == state.region_size.cx && size.cy == state.region_size.cy &&
      dpi == state.region_dpi) {
    return;
  }
  HRGN region = CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, 2 * radius, 2 * radius);
  if (region && SetWindowRgn(window, region, TRUE)) {
    state.region_size = size;
    state.region_dpi = dpi;
  } else if (region) {
    DeleteObject(region);
  }
}

// On Vista and later the desktop compositor and the theme engine would draw their own frame over
// ours; under a contrast theme they draw it again (`off` false).
void TurnOffSystemFrame(HWND window, bool off = true) {
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  using SetTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  static HMODULE dwm = LoadSystemLibrary(L"dwmapi.dll");
  static HMODULE theme = LoadSystemLibrary(L"uxtheme.dll");
  // Through void (*)(), the one function type every other may be cast from without a warning.
  using AnyFunction = void (*)();
  static auto set_attribute = dwm ? reinterpret_cast<SetAttribute>(reinterpret_cast<AnyFunction>(
                                        GetProcAddress(dwm, "DwmSetWindowAttribute")))
                                  : nullptr;
  static auto set_theme = theme ? reinterpret_cast<SetTheme>(reinterpret_cast<AnyFunction>(
                                      GetProcAddress(theme, "SetWindowTheme")))
                                : nullptr;
  if (set_attribute) {
    // With composition (Vista, 7, 10, 11) the frame is then painted by us through WM_NCPAINT; with
    // composition off or the classic theme the call fails and changes nothing, as it should.
    const DWORD policy = off ? DWMNCRP_DISABLED : DWMNCRP_USEWINDOWSTYLE;
    set_attribute(window, DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy));
  }
  // Null names give the window the system's theme back.
  if (set_theme) set_theme(window, off ? L"" : nullptr, off ? L"" : nullptr);
}

// A contrast theme came or went: the frame is given to the system or taken back, and the window is
// drawn anew, its skinned buttons and borders with it.
void FollowContrastTheme(HWND window, FrameState& state) {
  const bool on = ContrastThemeOn();
  if (on != state.system_frame) {
    state.system_frame = on;
    TurnOffSystemFrame(window, !on);
    UpdateCornerRegion(window, state);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR data) {
  FrameState& state = *reinterpret_cast<FrameState*>(data);
  // After the default handling the window may be gone, and with it the state.
  auto default_then_repaint = [&]() {
    LRESULT result = DefaultSubclassProc(window, message, wparam, lparam);
    if (IsWindow(window)) Repaint(window, state);
    return result;
  };

  switch (message) {
    case WM_NCCREATE: {
      LRESULT result = DefaultSubclassProc(window, message, wparam, lparam);
      state.system_frame = ContrastThemeOn();
      if (result && !state.system_frame) TurnOffSystemFrame(window);
      return result;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED: {
      LRESULT result = DefaultSubclassProc(window, message, wparam, lparam);
      if (IsWindow(window) && TellsOfThemeChange(message, wparam)) {
        FollowContrastTheme(window, state);
      }
      return result;
    }
    case WM_NCPAINT:
      if (!DrawsFrame(window)) break;
      state.framed = true;
      PaintFrame(window, state);
      return 0;
    case WM_NCACTIVATE: {
      state.active = wparam != FALSE;
      if (!DrawsFrame(window)) break;
      // -1 asks the default handling to keep the state change but not to paint.
      LRESULT result = DefaultSubclassProc(window, message, wparam, -1);
      if (IsWindow(window)) Repaint(window, state);
      return result;
    }
    case kUahDrawCaption:
    case kUahDrawFrame:
      if (DrawsFrame(window)) return 0;
      break;
    case WM_NCHITTEST: {
      LRESULT system = DefaultSubclassProc(window, message, wparam, lparam);
      if (!DrawsFrame(window)) return system;
      return AdjustHitTest(window, system, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    }
    case WM_NCMOUSEMOVE: {
      int hot = IsCaptionBox(wparam) ? static_cast<int>(wparam) : HTNOWHERE;
      if (hot != state.hot) {
        state.hot = hot;
        Repaint(window, state);
      }
      if (hot != HTNOWHERE) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_NONCLIENT, window, 0};
        TrackMouseEvent(&track);
      }
      break;
    }
    case WM_NCMOUSELEAVE:
      if (state.hot != HTNOWHERE) {
        state.hot = HTNOWHERE;
        Repaint(window, state);
      }
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (!IsCaptionBox(wparam) || !DrawsFrame(window)) return default_then_repaint();
      FrameLayout f = LayoutFrame(window);
      const CaptionBox* box = FindBox(f, static_cast<int>(wparam));
      if (!box) return default_then_repaint();
      if (!box->enabled) return 0;
      state.pressed = box->code;
      state.pressed_inside = true;
      SetCapture(window);
      Repaint(window, state);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state.pressed != HTNOWHERE) {
        POINT at = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ClientToScreen(window, &at);
        FrameLayout f = LayoutFrame(window);
        const CaptionBox* box = FindBox(f, state.pressed);
        POINT in_window = ToWindowPoint(window, at);
        bool inside = box && PtInRect(&box->rect, in_window);
        if (inside != state.pressed_inside) {
          state.pressed_inside = inside;
          Repaint(window, state);
        }
        return 0;
      }
      if (state.hot != HTNOWHERE) {
        state.hot = HTNOWHERE;
        Repaint(window, state);
      }
      break;
    case WM_LBUTTONUP:
      if (state.pressed != HTNOWHERE) {
        int code = state.pressed;
        bool inside = state.pressed_inside;
        state.pressed = HTNOWHERE;
        state.hot = inside ? code : HTNOWHERE;
        ReleaseCapture();
        Repaint(window, state);
        if (inside) {
          POINT at = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
          ClientToScreen(window, &at);
          // The command may destroy the window; nothing of it is touched afterwards.
          SendMessageA(window, WM_SYSCOMMAND, BoxCommand(window, code), MAKELPARAM(at.x, at.y));
        }
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (state.pressed != HTNOWHERE && reinterpret_cast<HWND>(lparam) != window) {
        state.pressed = HTNOWHERE;
        Repaint(window, state);
      }
      break;
    // The default handling of these paints the system's caption directly, not through WM_NCPAINT.
    case WM_SETTEXT:
    case WM_SETICON:
    case WM_SYSCOMMAND:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_STYLECHANGED:
    case WM_ENABLE:
      return default_then_repaint();
    case WM_SIZE: {
      LRESULT result = DefaultSubclassProc(window, message, wparam, lparam);
      if (IsWindow(window)) UpdateCornerRegion(window, state);
      return result;
    }
    // The program's own handling takes the rectangle the system suggests for the new scale; what
    // was cut or drawn for the old one is then redone at the new.
    case kDpiChanged: {
      LRESULT result = DefaultSubclassProc(window, message, wparam, lparam);
      if (IsWindow(window)) {
        UpdateCornerRegion(window, state);
        Repaint(window, state);
      }
      return result;
    }
    case WM_NCDESTROY:
      RemoveSubclass(window, FrameProc, kSubclassId);
      if (state.icon_copy) DestroyIcon(state.icon_copy);
      DeleteWindowData(&state);
      return DefaultSubclassProc(window, message, wparam, lparam);
  }
  return DefaultSubclassProc(window, message, wparam, lparam);
}

}  // namespace

bool AttachFrame(HWND window) {
  auto* state = NewWindowData<FrameState>();
  if (!state) return false;
  if (!SetSubclass(window, FrameProc, kSubclassId, reinterpret_cast<DWORD_PTR>(state))) {
    DeleteWindowData(state);
    return false;
  }
  return true;
}

}  // namespace skin
