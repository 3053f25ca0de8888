// What the toolkit keeps for each open window and its controls; shared by its own files only.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/toolkit/design.h"
#include "app/toolkit/geometry.h"
#include "app/toolkit/picture.h"

namespace toolkit::detail {

// Registered wide, so that every window of the program is a Unicode window: whoever reads it (a
// screen reader, another program) gets its characters whatever the system's code page.
inline constexpr wchar_t kWindowClass[] = L"ToolkitWindow";
inline constexpr wchar_t kPictureBoxClass[] = L"ToolkitPictureBox";
inline constexpr wchar_t kLabelClass[] = L"ToolkitTransparentLabel";
inline constexpr wchar_t kHyperlinkClass[] = L"ToolkitHyperlinkLabel";

// Posted by CloseWindow, so that the destruction happens back in the event loop.
inline constexpr UINT kCloseRequest = WM_APP + 1;

struct ControlState {
  const ControlDesign* design = nullptr;
  HWND hwnd = nullptr;
  HWND parent = nullptr;  // the window or picture box it lies in
  HFONT font = nullptr;   // shared for the run (SharedFont), never deleted with the control
  Picture picture{nullptr, {0, 0}};
  const EmbeddedFile* carried = nullptr;  // the design's picture, decoded when first drawn
  HBITMAP appearance = nullptr;           // picture box: its look, drawn once
  HBRUSH background_brush = nullptr;      // edit boxes
  WNDPROC edit_procedure = nullptr;       // the edit class's own, behind our subclass
  bool hover = false;                     // hyperlink label
  bool visited = false;
  int dpi =
      kDesignDpi;  // its window's: the design's places, sizes, fonts and pictures scaled to it
};

struct WindowState {
  const WindowDesign* design = nullptr;
  HWND hwnd = nullptr;
  std::vector<ControlState> controls;  // index = control ID - 1; never resized once built
  Picture background{nullptr, {0, 0}};
  const EmbeddedFile* carried_background = nullptr;  // decoded when first seen
  Picture background_at_dpi{nullptr, {0, 0}};        // the background enlarged, made once
  int dpi = kDesignDpi;
  bool modal = false;
  std::vector<std::pair<HWND, bool>>
      others;                     // windows a modal one disabled, with their former state
  bool* destroyed = nullptr;      // a modal loop waits on it
  HWND focus = nullptr;           // the control that had the focus when deactivated
  bool focus_cues_shown = false;  // by us, for a contrast theme: hidden again when it ends
};

// Instance data hangs on each window's GWLP_USERDATA.
WindowState* WindowOf(HWND top_level);
ControlState* ControlOf(HWND control);

// The window's text as Windows keeps it; the program's Text comes from it with TextFromWide.
std::wstring WindowTextOf(HWND hwnd);
COLORREF ToColorRef(Colour colour);
// While the program works (BeginWaiting): WM_SETCURSOR answered with the system's wait cursor.
bool ShowsWaitCursor(UINT message);
// The window's background picture, and no scaled copy of the one it replaces.
void ReplaceBackground(WindowState& window, Picture picture);
int CurrentModifiers();

// controls.cpp
bool RegisterControlClasses(HINSTANCE instance);
bool CreateControls(WindowState& window, HINSTANCE instance);
// The controls placed, sized and given fonts and looks for the window's DPI, after it changed.
void ScaleControls(WindowState& window);
void ReleaseControls(WindowState& window);
// The controls' looks made again after the contrast theme or the system's colours changed.
void FollowContrastTheme(WindowState& window);
// The font of a design, or of a hyperlink label without one: made at its first use, then shared by
// every control that shows it for the rest of the run.
// One for each DPI the program meets.
HFONT SharedFont(const FontDesign* design, bool underlined_default, int dpi);
// The look of a picture box showing its design's carried picture, for every window opened from that
// design at that DPI: made at its first use (the picture decoded, scaled and placed), then kept for
// the run.
HBITMAP DesignLook(const ControlDesign& design, int dpi);
// A picture at another size: ours where it grows (smooth), the system's HALFTONE where it shrinks.
// Null when no bitmap can be had.
HBITMAP ResizedBitmap(HDC dc, const Picture& picture, const RECT& part, Size size);
// After a window or picture box of the window has painted `painted` (its client coordinates): the
// labels lying on it that reach into that part are drawn with it, whole and in one pass, rather
// than each on its own after it.
void PaintLabelsWithContainer(const WindowState& window, HWND container, const RECT& painted);
// Gives up what the slot holds (a shared picture is only let go) and takes the new picture.
void ReplacePicture(Picture& slot, Picture picture);
// A picture box's new picture, drawn at once with the labels lying on it.
void SetControlPicture(ControlState& control, Picture picture);
// Messages that children send to the window or picture box they lie in (clicks, edit colours).
bool HandleChildNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
// Fills `area` with the colour and tiles the picture from the top-left corner of the client area.
void PaintTiled(HDC dc, const RECT& area, COLORREF colour, const Picture& picture);
// The picture as it shows at `dpi`: the same at 96 DPI, otherwise a new bitmap scaled from it.
Picture PictureAtDpi(const Picture& picture, int dpi);

}  // namespace toolkit::detail
