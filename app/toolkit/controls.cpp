// The control kinds: picture box, transparent label and hyperlink label as window classes of our
// own, edit box and button as the system's classes, the edit box subclassed for its key event.
// shellapi.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <windowsx.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/toolkit/accessibility.h"
#include "app/toolkit/contrast.h"
#include "app/toolkit/fonts.h"
#include "app/toolkit/geometry.h"
#include "app/toolkit/resample.h"
#include "app/toolkit/window_state.h"
#include "platform/system_library.h"
#include "platform/wide_text.h"

namespace toolkit::detail {

namespace {

constexpr COLORREF kLinkHover = RGB(51, 153, 255);
constexpr COLORREF kLinkVisited = RGB(128, 0, 0);
// At 96 DPI: the query area's border under a contrast theme, and the serial box's focus frame.
constexpr int kButtonBorder = 2;
constexpr int kFocusFrame = 2;

// The picture's pixels, rows top-down, four bytes each; empty when they cannot be read.
std::vector<std::uint32_t> PixelsOf(HDC dc, const Picture& picture) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.size.width) *
                                    picture.size.height);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = picture.size.width;
  format.bmiHeader.biHeight = -picture.size.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  if (GetDIBits(dc, picture.bitmap, 0, static_cast<UINT>(picture.size.height), pixels.data(),
                &format, DIB_RGB_COLORS) != picture.size.height) {
    pixels.clear();
  }
  return pixels;
}

// Grown with our own resampling: the system's HALFTONE is made for shrinking, and enlarges unevenly
// and differently from one system to the next (Wine gives 0 170 170 0 170 255 for 0 255 0 255
// enlarged to six pixels). The new pixels are written straight into the bitmap's own.
HBITMAP GrownBitmap(HDC dc, const Picture& picture, const RECT& part, Size size) {
  const std::vector<std::uint32_t> whole = PixelsOf(dc, picture);
  if (whole.empty()) return nullptr;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = size.width;
  format.bmiHeader.biHeight = -size.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  const std::uint32_t* corner =
      whole.data() + static_cast<std::ptrdiff_t>(part.top) * picture.size.width + part.left;
  ResampleInto(corner, picture.size.width, {part.right - part.left, part.bottom - part.top},
               static_cast<std::uint32_t*>(bits), size);
  return bitmap;
}

// Shrunk (or stretched one way and shrunk the other) by the system's HALFTONE stretching, which
// averages what falls on a pixel.
void StretchHalftone(HDC dc, const Picture& picture, const RECT& part, const Rect& to) {
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture.bitmap);
  POINT brush_origin;
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, &brush_origin);
  StretchBlt(dc, to.x, to.y, to.width, to.height, source, part.left, part.top,
             part.right - part.left, part.bottom - part.top, SRCCOPY);
  SetBrushOrgEx(dc, brush_origin.x, brush_origin.y, nullptr);
  SelectObject(source, old);
  DeleteDC(source);
}

void CopyBitmap(HDC dc, HBITMAP bitmap, int source_x, int source_y, const Rect& to) {
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(dc, to.x, to.y, to.width, to.height, source, source_x, source_y, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

bool Grows(const RECT& part, const Rect& to) {
  return to.width >= part.right - part.left && to.height >= part.bottom - part.top &&
         (to.width > part.right - part.left || to.height > part.bottom - part.top);
}

// The part of the picture drawn into the rectangle: copied at its own size, otherwise resized.
void DrawPicture(HDC dc, const Picture& picture, const RECT& part, const Rect& to) {
  if (to.width == part.right - part.left && to.height == part.bottom - part.top) {
    CopyBitmap(dc, picture.bitmap, part.left, part.top, to);
  } else if (HBITMAP grown = Grows(part, to) ? GrownBitmap(dc, picture, part, {to.width, to.height})
                                             : nullptr) {
    CopyBitmap(dc, grown, 0, 0, to);
    DeleteObject(grown);
  } else {
    StretchHalftone(dc, picture, part, to);
  }
}

void DrawPicture(HDC dc, const Picture& picture, int x, int y, int width, int height) {
  DrawPicture(dc, picture, {0, 0, picture.size.width, picture.size.height}, {x, y, width, height});
}

// ---- picture box

void PaintPictureBoxContent(const ControlState& control, HDC dc, const RECT& client) {
  HBRUSH fill = CreateSolidBrush(BackgroundColour(control.design->background));
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  const Picture& picture = control.picture;
  if (!picture.bitmap) return;
  if (control.design->fit == PictureFit::kCentredScaledDown) {
    // The picture's pixels are the design's, 96 to the inch, like the box's.
    const Rect place =
        FitCentred({client.right, client.bottom}, ScaleToDpi(picture.size, control.dpi));
    DrawPicture(dc, picture, place.x, place.y, place.width, place.height);
  } else if (control.dpi == kDesignDpi) {
    // Natural size from the top-left corner; the box's edges cut off the rest.
    DrawPicture(dc, picture, 0, 0, picture.size.width, picture.size.height);
  } else {
    // Only what shows is scaled (a pixel more, for the resampling's edge), not all of a large
    // picture.
    const int width =
        std::min(picture.size.width, MulDiv(client.right, kDesignDpi, control.dpi) + 2);
    const int height =
        std::min(picture.size.height, MulDiv(client.bottom, kDesignDpi, control.dpi) + 2);
    const Size shown = ScaleToDpi(Size{width, height}, control.dpi);
    DrawPicture(dc, picture, {0, 0, width, height}, {0, 0, shown.width, shown.height});
  }
}

// The box's look, drawn into a bitmap of its own; null when no bitmap can be had.
HBITMAP DrawnLook(const ControlState& control, const RECT& client) {
  HDC screen = GetDC(nullptr);
  HBITMAP look = CreateCompatibleBitmap(screen, client.right, client.bottom);
  if (look) {
    HDC buffer = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(buffer, look);
    PaintPictureBoxContent(control, buffer, client);
    SelectObject(buffer, old);
    DeleteDC(buffer);
  }
  ReleaseDC(nullptr, screen);
  return look;
}

// A box that still shows its design's carried picture looks the same in every window opened from
// that design, so that look is the run's, drawn once.
bool ShowsDesignLook(const ControlState& control, const RECT& client) {
  const Size size = ScaleToDpi(control.design->size, control.dpi);
  return control.design->picture && (control.carried || control.picture.shared) &&
         client.right == size.width && client.bottom == size.height;
}

// The box's look is drawn once into a bitmap of its own: every label lying on the box paints the
// part under it again, and scaling the whole picture for each of them would be slow.
void PaintPictureBox(HWND hwnd, HDC dc) {
  ControlState* control = ControlOf(hwnd);
  if (!control) return;
  RECT client;
  GetClientRect(hwnd, &client);
  if (ContrastThemeOn() && control->design->decoration) {
    HBRUSH fill = CreateSolidBrush(BackgroundColour(control->design->background));
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    return;
  }
  HBITMAP look = control->appearance;
  if (!look && ShowsDesignLook(*control, client)) look = DesignLook(*control->design, control->dpi);
  if (control->carried) {
    ReplacePicture(control->picture, CarriedPicture(*control->carried));
    control->carried = nullptr;
  }
  if (!look) {
    look = control->appearance = DrawnLook(*control, client);
    if (!look) {
      PaintPictureBoxContent(*control, dc, client);
      return;
    }
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, look);
  BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// ---- transparent and hyperlink labels

// What lies behind a label is its parent's own painting, asked for through WM_PRINTCLIENT with the
// origin moved to the label's place.
void PaintParentUnder(HWND hwnd, HDC dc) {
  HWND parent = GetParent(hwnd);
  POINT place{0, 0};
  MapWindowPoints(hwnd, parent, &place, 1);
  POINT origin;
  OffsetViewportOrgEx(dc, -place.x, -place.y, &origin);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

UINT DrawTextFlags(const ControlDesign& design) {
  UINT flags = DT_NOPREFIX;
  flags |= design.align == Align::kCentre  ? DT_CENTER
           : design.align == Align::kRight ? DT_RIGHT
                                           : DT_LEFT;
  flags |=
      design.lines == Lines::kWrappedFromTop ? DT_WORDBREAK | DT_TOP : DT_SINGLELINE | DT_VCENTER;
  return flags;
}

// The background of the window or picture box the label lies on.
Colour BackgroundUnder(HWND label) {
  HWND parent = GetParent(label);
  if (GetWindowLongW(parent, GWL_STYLE) & WS_CHILD) {
    const ControlState* box = ControlOf(parent);
    return box ? box->design->background : kButtonFace;
  }
  const WindowState* window = WindowOf(parent);
  return window ? window->design->background : kButtonFace;
}

// A hyperlink label shows its design colour until the pointer is over it; once its link has been
// opened it keeps the visited colour, under the pointer too.
COLORREF LabelColour(HWND hwnd, const ControlState& control) {
  const ControlDesign& design = *control.design;
  if (design.kind != ControlKind::kHyperlinkLabel) {
    return TextColour(design.text_colour, BackgroundUnder(hwnd));
  }
  if (control.visited) return LinkColour(kLinkVisited);
  return LinkColour(control.hover ? kLinkHover : ToColorRef(design.text_colour));
}

// A frame of `width` pixels (at least one) inside `area`, which then is what lies within it.
void FrameInside(HDC dc, RECT* area, HBRUSH brush, int width) {
  for (int line = std::max(1, width); line > 0; --line) {
    FrameRect(dc, area, brush);
    InflateRect(area, -1, -1);
  }
}

// Under a contrast theme the query area, a picture of a button in the design, is a button: its
// spoken name on the button face inside a border of the button text's colour.
bool DrawnAsButton(const ControlDesign& design) {
  return ContrastThemeOn() && design.kind == ControlKind::kTransparentLabel &&
         design.on_left_button_pressed && !*design.caption && design.spoken_name;
}

void PaintAsButton(const ControlState& control, HDC dc, RECT area) {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  FrameInside(dc, &area, GetSysColorBrush(COLOR_BTNTEXT), ScaleToDpi(kButtonBorder, control.dpi));
  const std::wstring caption = WideFromText(control.design->spoken_name);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ font = SelectObject(dc, control.font);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
            DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, font);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
}

// The label's own drawing, over what lies behind it.
void PaintLabelText(HWND hwnd, HDC dc) {
  const ControlState* control = ControlOf(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  if (!control) return;
  if (DrawnAsButton(*control->design)) {
    PaintAsButton(*control, dc, client);
    return;
  }
  const std::wstring text = WindowTextOf(hwnd);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, LabelColour(hwnd, *control));
  HGDIOBJ font = SelectObject(dc, control->font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client,
            DrawTextFlags(*control->design));
  SelectObject(dc, font);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
}

void PaintLabelInto(HWND hwnd, HDC dc) {
  PaintParentUnder(hwnd, dc);
  PaintLabelText(hwnd, dc);
}

// Drawn off screen first, so that the parent's painting under the text never flickers through.
void PaintLabel(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  HDC buffer = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(buffer, bitmap);
  PaintLabelInto(hwnd, buffer);
  BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
  SelectObject(buffer, old);
  DeleteObject(bitmap);
  DeleteDC(buffer);
}

// ---- one pass: a window or picture box paints the labels lying on it together with itself

bool IsLabel(const ControlState& control) {
  return control.design->kind == ControlKind::kTransparentLabel ||
         control.design->kind == ControlKind::kHyperlinkLabel;
}

RECT PlaceIn(HWND container, HWND child) {
  RECT place;
  GetClientRect(child, &place);
  MapWindowPoints(child, container, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

void AddRectangle(HRGN region, const RECT& rect) {
  HRGN part = CreateRectRgnIndirect(&rect);
  if (!part) return;
  CombineRgn(region, region, part, RGN_OR);
  DeleteObject(part);
}

// Where the child shows: its place, less what the siblings above it cover (`above`).
void AddShownPart(HRGN reach, const RECT& place, HRGN above) {
  HRGN part = CreateRectRgnIndirect(&place);
  if (!part) return;
  CombineRgn(part, part, above, RGN_DIFF);
  CombineRgn(reach, reach, part, RGN_OR);
  DeleteObject(part);
}

// What lies under all the labels is the container's painting, drawn once; then each label, top of
// the stack first, draws into the part of it that no label above covers. The picture reaches the
// screen in one copy, and what it covers needs no paint of its own.
void DrawLabelsAt(HWND container, const std::vector<HWND>& labels, HRGN reach, HRGN drawn) {
  RECT bounds;
  GetRgnBox(reach, &bounds);
  // Not clipped by the children: the labels are among them.
  HDC dc = GetDCEx(container, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!dc) return;
  HDC buffer = CreateCompatibleDC(dc);
  HBITMAP bitmap =
      CreateCompatibleBitmap(dc, bounds.right - bounds.left, bounds.bottom - bounds.top);
  if (!buffer || !bitmap) {  // then each label paints itself, as it would anyway
    if (bitmap) DeleteObject(bitmap);
    if (buffer) DeleteDC(buffer);
    ReleaseDC(container, dc);
    return;
  }
  HGDIOBJ old = SelectObject(buffer, bitmap);
  POINT origin;
  SetViewportOrgEx(buffer, -bounds.left, -bounds.top, &origin);
  SendMessageW(container, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffer), PRF_CLIENT);
  SetViewportOrgEx(buffer, origin.x, origin.y, nullptr);
  HRGN covered = CreateRectRgn(0, 0, 0, 0);
  for (HWND label : labels) {
    RECT place = PlaceIn(container, label);
    OffsetRect(&place, -bounds.left, -bounds.top);
    HRGN clip = CreateRectRgnIndirect(&place);
    if (covered) CombineRgn(clip, clip, covered, RGN_DIFF);
    SelectClipRgn(buffer, clip);
    SetViewportOrgEx(buffer, place.left, place.top, &origin);
    PaintLabelText(label, buffer);
    SetViewportOrgEx(buffer, origin.x, origin.y, nullptr);
    if (covered) CombineRgn(covered, covered, clip, RGN_OR);
    DeleteObject(clip);
  }
  if (covered) DeleteObject(covered);
  SelectClipRgn(buffer, nullptr);
  SelectClipRgn(dc, reach);
  BitBlt(dc, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
         buffer, 0, 0, SRCCOPY);
  SelectObject(buffer, old);
  DeleteObject(bitmap);
  DeleteDC(buffer);
  // One call for all the labels, with what they still had to erase.
  RedrawWindow(container, nullptr, drawn,
               RDW_VALIDATE | RDW_NOERASE | RDW_NOFRAME | RDW_ALLCHILDREN);
  ReleaseDC(container, dc);
}

// A hidden window is painted whole when it is shown; a window being filled before that need not be
// invalidated piece by piece.
void Redraw(HWND hwnd) {
  if (IsWindowVisible(hwnd)) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The shell may run messages while it opens the link, and the label's window may be gone after it.
// The browser starts in the system folder: it would inherit ours, the program's folder, which may
// be a downloads folder full of files that its own library search would find first.
void PressLink(HWND hwnd) {
  const ControlState* pressed = ControlOf(hwnd);
  const char* link = pressed ? pressed->design->link : nullptr;
  if (!link || !*link) return;
  const std::wstring folder = SystemFolder();
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", WideFromText(link).c_str(), nullptr,
                    folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL));
  ControlState* control = IsWindow(hwnd) ? ControlOf(hwnd) : nullptr;
  if (result > 32 && control && !control->visited) {
    control->visited = true;
    Redraw(hwnd);
    TellReaders(hwnd, EVENT_OBJECT_STATECHANGE);
  }
}

void TrackHover(ControlState& control) {
  if (control.hover) return;
  control.hover = true;
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, control.hwnd, 0};
  TrackMouseEvent(&track);
  Redraw(control.hwnd);
}

void DeliverPress(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  const ControlState* control = ControlOf(hwnd);
  if (!control || !control->design->on_left_button_pressed) return;
  const int modifiers =
      KeyModifiers(wparam & MK_CONTROL, wparam & MK_SHIFT, GetKeyState(VK_MENU) < 0);
  control->design->on_left_button_pressed(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), modifiers);
}

LRESULT CALLBACK PictureBoxProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (HandleChildNotification(message, wparam, lparam, &result)) return result;
  if (AnswerReader(hwnd, message, wparam, lparam, &result)) return result;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      PaintPictureBox(hwnd, dc);
      EndPaint(hwnd, &paint);
      if (const WindowState* window = WindowOf(GetAncestor(hwnd, GA_ROOT))) {
        PaintLabelsWithContainer(*window, hwnd, paint.rcPaint);
      }
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintPictureBox(hwnd, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_LBUTTONDOWN:
      DeliverPress(hwnd, wparam, lparam);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void FitWrappedText(const ControlState& control);

LRESULT CALLBACK LabelProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (LRESULT answer = 0; AnswerReader(hwnd, message, wparam, lparam, &answer)) return answer;
  ControlState* control = ControlOf(hwnd);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      PaintLabel(hwnd, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintLabelInto(hwnd, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_SETTEXT: {
      // A new caption is drawn again with what lies behind it.
      const LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
      if (control) FitWrappedText(*control);
      Redraw(hwnd);
      TellReaders(hwnd, EVENT_OBJECT_NAMECHANGE);
      return result;
    }
    case WM_SETCURSOR:
      if (ShowsWaitCursor(message)) return TRUE;
      if (control && control->design->kind == ControlKind::kHyperlinkLabel) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      if (control && control->design->kind == ControlKind::kHyperlinkLabel) TrackHover(*control);
      return 0;
    case WM_MOUSELEAVE:
      if (control) {
        control->hover = false;
        Redraw(hwnd);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (control && control->design->kind == ControlKind::kHyperlinkLabel) {
        PressLink(hwnd);
        if (!IsWindow(hwnd)) return 0;
      }
      DeliverPress(hwnd, wparam, lparam);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The design's box has no border; under a contrast theme a frame inside its place shows where it is
// and, in the selection colour, that it holds the focus.
int FocusFrameWidth(const ControlState& control) {
  return std::max(1, ScaleToDpi(kFocusFrame, control.dpi));
}

// The box's frame measured again (WM_NCCALCSIZE), as the theme's focus frame comes or goes.
void RecalculateFrame(HWND hwnd) {
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintFocusFrame(HWND hwnd, const ControlState& control) {
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  RECT outer;
  GetWindowRect(hwnd, &outer);
  RECT area{0, 0, outer.right - outer.left, outer.bottom - outer.top};
  FrameInside(dc, &area, GetSysColorBrush(GetFocus() == hwnd ? COLOR_HIGHLIGHT : COLOR_WINDOWTEXT),
              FocusFrameWidth(control));
  ReleaseDC(hwnd, dc);
}

// The key event comes before the box gets the key; Enter's character (a line feed with Ctrl) goes
// no further, so the single-line box does not beep at it.
LRESULT CALLBACK EditProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (LRESULT answer = 0; AnswerReader(hwnd, message, wparam, lparam, &answer)) return answer;
  ControlState* control = ControlOf(hwnd);
  const WNDPROC own = control->edit_procedure;
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = CallWindowProcW(own, hwnd, message, wparam, lparam);
      // Both forms of the message begin with the rectangle that becomes the client area.
      if (ContrastThemeOn()) {
        const int width = FocusFrameWidth(*control);
        InflateRect(reinterpret_cast<RECT*>(lparam), -width, -width);
      }
      return result;
    }
    case WM_NCPAINT:
      if (!ContrastThemeOn()) break;
      CallWindowProcW(own, hwnd, message, wparam, lparam);
      PaintFocusFrame(hwnd, *control);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const LRESULT result = CallWindowProcW(own, hwnd, message, wparam, lparam);
      if (ContrastThemeOn() && IsWindow(hwnd)) PaintFocusFrame(hwnd, *control);
      return result;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (control->design->on_key_pressed) {
        control->design->on_key_pressed(static_cast<int>(wparam), CurrentModifiers());
        if (!IsWindow(hwnd)) return 0;  // the handler closed the window
      }
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (wparam == '\r' || wparam == '\n') return 0;
      break;
  }
  return CallWindowProcW(own, hwnd, message, wparam, lparam);
}

// The default GUI font at a DPI: the stock font itself where the recipe is the stock font.
HFONT MakeDefaultGuiFont(int dpi) {
  bool is_stock = false;
  const LOGFONTW recipe = DefaultGuiFont(dpi, &is_stock);
  const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (is_stock) return stock;
  HFONT made = CreateFontIndirectW(&recipe);
  return made ? made : stock;
}

// Made once for each DPI and shared for the run, like the designs' fonts.
HFONT DefaultGuiFontAt(int dpi) {
  struct Made {
    int dpi;
    HFONT font;
  };
  static std::vector<Made> made;
  for (const Made& entry : made) {
    if (entry.dpi == dpi) return entry.font;
  }
  made.push_back({dpi, MakeDefaultGuiFont(dpi)});
  return made.back().font;
}

// The hyperlink label shows the default GUI font underlined.
HFONT UnderlinedDefaultFont(int dpi) {
  LOGFONTW font{};
  GetObjectW(DefaultGuiFontAt(dpi), sizeof font, &font);
  font.lfUnderline = TRUE;
  return CreateFontIndirectW(&font);
}

HFONT FontFor(const ControlDesign& design, int dpi) {
  HFONT font = SharedFont(design.font, design.kind == ControlKind::kHyperlinkLabel, dpi);
  return font ? font : DefaultGuiFontAt(dpi);
}

Rect PlaceAt(const ControlDesign& design, int dpi) {
  const Point place = ScaleToDpi(design.place, dpi);
  const Size size = ScaleToDpi(design.size, dpi);
  return {place.x, place.y, size.width, size.height};
}

// Font heights do not scale exactly with the DPI: away from the design's DPI, a label whose text
// wraps grows down to the height its lines need, rather than cut its last line.
void FitWrappedText(const ControlState& control) {
  const ControlDesign& design = *control.design;
  if (design.lines != Lines::kWrappedFromTop || control.dpi == kDesignDpi) return;
  const Rect place = PlaceAt(design, control.dpi);
  const std::wstring text = WindowTextOf(control.hwnd);
  HDC dc = GetDC(control.hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, control.font);
  RECT needed{0, 0, place.width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
            DrawTextFlags(design) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(control.hwnd, dc);
  SetWindowPos(control.hwnd, nullptr, 0, 0, place.width, std::max<int>(place.height, needed.bottom),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct ClassAndStyle {
  const wchar_t* window_class;
  DWORD style;
};

ClassAndStyle ClassFor(const ControlDesign& design) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  switch (design.kind) {
    case ControlKind::kEditBox:
      return {L"EDIT", kChild | ES_LEFT | ES_AUTOHSCROLL};
    case ControlKind::kButton:
      return {L"BUTTON", kChild | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER};
    case ControlKind::kPictureBox:
      return {kPictureBoxClass, kChild | WS_CLIPCHILDREN};
    case ControlKind::kHyperlinkLabel:
      return {kHyperlinkClass, kChild};
    case ControlKind::kTransparentLabel:
      return {kLabelClass, kChild};
  }
  return {kLabelClass, kChild};
}

HWND ParentHandle(const WindowState& window, const ControlDesign& design) {
  if (!design.parent) return window.hwnd;
  for (const ControlState& candidate : window.controls) {
    if (std::string_view(candidate.design->name) == design.parent) return candidate.hwnd;
  }
  return nullptr;
}

bool CreateControl(WindowState& window, ControlState& control, int id, HINSTANCE instance) {
  const ControlDesign& design = *control.design;
  const ClassAndStyle kind = ClassFor(design);
  const DWORD style = kind.style | (design.tab_stop ? WS_TABSTOP : 0);
  control.dpi = window.dpi;
  const Rect place = PlaceAt(design, control.dpi);
  control.parent = ParentHandle(window, design);
  control.hwnd =
      CreateWindowExW(0, kind.window_class, WideFromText(design.caption).c_str(), style, place.x,
                      place.y, place.width, place.height, control.parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!control.hwnd) return false;
  SetWindowLongPtrW(control.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));

  control.font = FontFor(design, control.dpi);
  SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
  FitWrappedText(control);
  if (design.kind == ControlKind::kEditBox) {
    control.background_brush = CreateSolidBrush(ToColorRef(design.background));
    control.edit_procedure = reinterpret_cast<WNDPROC>(
        // Wide, or the box would become an ANSI window.
        SetWindowLongPtrW(control.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProcedure)));
    // Its frame was measured before the subclass could add the theme's.
    if (ContrastThemeOn()) {
      RecalculateFrame(control.hwnd);
    }
  }
  if (design.kind == ControlKind::kButton) LetButtonAnswerReaders(control.hwnd);
  control.carried = design.picture;
  return true;
}

bool RegisterClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HCURSOR cursor) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = cursor;
  window_class.lpszClassName = name;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool RegisterControlClasses(HINSTANCE instance) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  return RegisterClass(instance, kPictureBoxClass, PictureBoxProcedure, arrow) &&
         RegisterClass(instance, kLabelClass, LabelProcedure, arrow) &&
         RegisterClass(instance, kHyperlinkClass, LabelProcedure, LoadCursorA(nullptr, IDC_HAND));
}

bool CreateControls(WindowState& window, HINSTANCE instance) {
  const auto& designs = window.design->controls;
  window.controls.assign(designs.size(), ControlState{});
  for (std::size_t row = 0; row < designs.size(); ++row)
    window.controls[row].design = &designs[row];

  // Parents before the controls inside them; a sound design needs at most one pass per row.
  std::size_t created = 0;
  for (std::size_t pass = 0; pass < designs.size() && created < designs.size(); ++pass) {
    for (std::size_t row = 0; row < designs.size(); ++row) {
      ControlState& control = window.controls[row];
      if (control.hwnd || !ParentHandle(window, *control.design)) continue;
      if (!CreateControl(window, control, static_cast<int>(row) + 1, instance)) return false;
      ++created;
    }
  }
  if (created < designs.size()) return false;

  // Stacking order as in the table, top to bottom, within each parent. The system stacks a new
  // child under its older siblings, so this only moves a control that came out otherwise.
  for (std::size_t row = 0; row < designs.size(); ++row) {
    const ControlState& control = window.controls[row];
    HWND above = nullptr;  // the nearest earlier row with the same parent
    for (std::size_t before = row; before-- > 0 && !above;) {
      if (std::string_view(designs[before].parent ? designs[before].parent : "") ==
          (designs[row].parent ? designs[row].parent : "")) {
        above = window.controls[before].hwnd;
      }
    }
    const HWND next =
        above ? GetWindow(above, GW_HWNDNEXT) : GetWindow(GetParent(control.hwnd), GW_CHILD);
    if (next != control.hwnd) {
      SetWindowPos(control.hwnd, above ? above : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return true;
}

void ScaleControls(WindowState& window) {
  for (ControlState& control : window.controls) {
    if (!control.hwnd) continue;
    control.dpi = window.dpi;
    const Rect place = PlaceAt(*control.design, control.dpi);
    SetWindowPos(control.hwnd, nullptr, place.x, place.y, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    control.font = FontFor(*control.design, control.dpi);
    SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    FitWrappedText(control);
    if (control.appearance) DeleteObject(control.appearance);
    control.appearance = nullptr;
  }
}

void PaintLabelsWithContainer(const WindowState& window, HWND container, const RECT& painted) {
  std::vector<HWND> labels;  // drawn in this pass, top first
  HRGN reach = CreateRectRgn(0, 0, 0, 0);
  HRGN drawn = CreateRectRgn(0, 0, 0, 0);  // the labels' places less every other child's
  // The other shown children's places: while the loop runs, those above the control it is at.
  HRGN elsewhere = CreateRectRgn(0, 0, 0, 0);
  if (!reach || !drawn || !elsewhere) {
    for (HRGN region : {reach, drawn, elsewhere}) {
      if (region) DeleteObject(region);
    }
    return;
  }
  // Within a parent the table's order is the stacking order, top first. Only the record is asked:
  // every question to the system about a window costs a trip to it, and a window has many labels.
  for (const ControlState& control : window.controls) {
    if (!control.hwnd || control.parent != container || !IsWindowVisible(control.hwnd)) continue;
    const RECT place = PlaceIn(container, control.hwnd);
    RECT common;
    if (IsLabel(control) && IntersectRect(&common, &place, &painted)) {
      AddShownPart(reach, place, elsewhere);
      labels.push_back(control.hwnd);
      AddRectangle(drawn, place);
    } else {
      AddRectangle(elsewhere, place);
    }
  }
  CombineRgn(drawn, drawn, elsewhere, RGN_DIFF);
  if (!labels.empty()) DrawLabelsAt(container, labels, reach, drawn);
  for (HRGN region : {reach, drawn, elsewhere}) DeleteObject(region);
}

void FollowContrastTheme(WindowState& window) {
  for (ControlState& control : window.controls) {
    if (!control.hwnd) continue;
    if (control.appearance) DeleteObject(control.appearance);
    control.appearance = nullptr;
    // The serial box's frame comes and goes with the theme.
    if (control.design->kind == ControlKind::kEditBox) {
      RecalculateFrame(control.hwnd);
    }
  }
}

void ReleaseControls(WindowState& window) {
  for (ControlState& control : window.controls) {
    ReplacePicture(control.picture, Picture{});
    if (control.appearance) DeleteObject(control.appearance);
    if (control.background_brush) DeleteObject(control.background_brush);
    control = ControlState{control.design};
  }
}

void ReplacePicture(Picture& slot, Picture picture) {
  if (slot.bitmap && !slot.shared) DeleteObject(slot.bitmap);
  slot = picture;
}

HFONT SharedFont(const FontDesign* design, bool underlined_default, int dpi) {
  // Designs are constants, so a font is known by its design's place (null: the underlined default).
  struct Made {
    const FontDesign* design;
    int dpi;
    HFONT font;
  };
  static std::vector<Made> made;
  if (!design && !underlined_default) return nullptr;
  for (const Made& entry : made) {
    if (entry.design == design && entry.dpi == dpi) return entry.font;
  }
  HFONT font = nullptr;
  if (design) {
    const LOGFONTW recipe = DesignFont(*design, dpi);
    font = CreateFontIndirectW(&recipe);
  } else {
    font = UnderlinedDefaultFont(dpi);
  }
  if (font) made.push_back({design, dpi, font});
  return font;
}

HBITMAP DesignLook(const ControlDesign& design, int dpi) {
  // Designs are constants, so a box is known by its design's place; the system's colours may
  // change while the program runs.
  struct Made {
    const ControlDesign* design;
    int dpi;
    COLORREF background;
    HBITMAP look;
  };
  static std::vector<Made> made;
  const COLORREF background = BackgroundColour(design.background);
  for (const Made& entry : made) {
    if (entry.design == &design && entry.dpi == dpi && entry.background == background)
      return entry.look;
  }
  ControlState box{&design};
  box.dpi = dpi;
  box.picture = CarriedPicture(*design.picture);
  const Size size = ScaleToDpi(design.size, dpi);
  HBITMAP look = DrawnLook(box, {0, 0, size.width, size.height});
  if (look) made.push_back({&design, dpi, background, look});
  return look;
}

void SetControlPicture(ControlState& control, Picture picture) {
  control.carried = nullptr;
  ReplacePicture(control.picture, picture);
  if (control.appearance) DeleteObject(control.appearance);
  control.appearance = nullptr;
  Redraw(control.hwnd);
  // A picture box is named by what it shows, and nameless when it shows nothing.
  TellReaders(control.hwnd, EVENT_OBJECT_NAMECHANGE);
}

bool HandleChildNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: {
      const ControlState* control = lparam ? ControlOf(reinterpret_cast<HWND>(lparam)) : nullptr;
      if (!control || HIWORD(wparam) != BN_CLICKED) return false;
      if (control->design->on_clicked) control->design->on_clicked();
      *result = 0;
      return true;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      const ControlState* control = ControlOf(reinterpret_cast<HWND>(lparam));
      if (!control || control->design->kind != ControlKind::kEditBox) return false;
      HDC dc = reinterpret_cast<HDC>(wparam);
      if (ContrastThemeOn()) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
      }
      SetTextColor(dc, ToColorRef(control->design->text_colour));
      SetBkColor(dc, ToColorRef(control->design->background));
      *result = reinterpret_cast<LRESULT>(control->background_brush);
      return true;
    }
  }
  return false;
}

HBITMAP ResizedBitmap(HDC dc, const Picture& picture, const RECT& part, Size size) {
  HBITMAP resized = CreateCompatibleBitmap(dc, size.width, size.height);
  if (!resized) return nullptr;
  HDC buffer = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(buffer, resized);
  DrawPicture(buffer, picture, part, {0, 0, size.width, size.height});
  SelectObject(buffer, old);
  DeleteDC(buffer);
  return resized;
}

Picture PictureAtDpi(const Picture& picture, int dpi) {
  if (dpi == kDesignDpi || !picture.bitmap) return picture;
  const Size size = ScaleToDpi(picture.size, dpi);
  HDC screen = GetDC(nullptr);
  HBITMAP scaled =
      ResizedBitmap(screen, picture, {0, 0, picture.size.width, picture.size.height}, size);
  ReleaseDC(nullptr, screen);
  return {scaled, scaled ? size : Size{0, 0}};
}

void PaintTiled(HDC dc, const RECT& area, COLORREF colour, const Picture& picture) {
  HBRUSH fill = CreateSolidBrush(colour);
  FillRect(dc, &area, fill);
  DeleteObject(fill);
  if (!picture.bitmap || picture.size.width <= 0 || picture.size.height <= 0) return;
  for (int y = 0; y < area.bottom; y += picture.size.height) {
    for (int x = 0; x < area.right; x += picture.size.width) {
      DrawPicture(dc, picture, x, y, picture.size.width, picture.size.height);
    }
  }
}

}  // namespace toolkit::detail
