// Windows shaped like the program's, first without the skin and then with it, in one process: the
// skin changes how they look and nothing of where they are or how they behave.
//
//   window_test.exe [--result=PATH]                               the checks (PlainWindows first)
//   window_test.exe --show=plain|skinned --ready=P --stop=Q       the windows, for a screenshot
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "skin/dpi_functions.h"
#include "skin/tests/gui_main.h"
#include "skin/tests/test_windows.h"

namespace skin_test {
namespace {

// Every checked window starts here, so the drag check can expect it to end at exactly kLeft + 40,
// kTop + 32.
constexpr int kLeft = 100, kTop = 100;
// Each entry is a plain window's Geometry. The skinned geometry checks skip, or drop their
// comparison, for a kind that is absent, as happens when PlainWindows did not run first in this
// process.
std::map<Kind, Geometry> g_plain;  // filled by PlainWindows.OuterSizesAreTheDesigns

POINT ScreenPoint(HWND window, POINT in_window) { return WindowToScreen(window, in_window); }

void Activate(HWND window) {
  // The pump lets activation messages and the repaint they cause be handled before anything is
  // measured or read.
  SetForegroundWindow(window);
  Pump(150);
}

// Runs the loop a modal window of the program runs: keys go through IsDialogMessage first.
bool RunDialogLoopUntil(HWND dialog, int milliseconds, const std::function<bool()>& done) {
  // A thread timer with no window: its WM_TIMER comes with a null hwnd and this id, which is how
  // the loop tells its own deadline from other timers.
  UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, nullptr);
  MSG message;
  // Checked before the first GetMessage, so a condition that already holds returns at once without
  // waiting for a message.
  bool finished = done();
  while (!finished && GetMessageA(&message, nullptr, 0, 0)) {
    if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == timer) break;
    // After the dialog is destroyed, messages go the usual way. Before that, IsDialogMessage takes
    // keys such as Tab and Esc itself, and only what it declines is translated and dispatched.
    if (!IsWindow(dialog) || !IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    finished = done();
  }
  // Killed however the loop ends (deadline, done, or WM_QUIT), so no stray timer message outlives
  // the call.
  KillTimer(nullptr, timer);
  return finished;
}

void PostKey(UINT key) {
  // Posted, not sent, to whatever has the focus now, so the keys reach IsDialogMessage only when
  // RunDialogLoopUntil pulls them from the queue. The lParams carry a repeat count of 1, and for
  // the release the previous-state and transition bits of the standard key message layout.
  PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
  PostMessageA(GetFocus(), WM_KEYUP, key, 0xC0000001);
}

// --- Checks that must give the same answers with and without the skin ---

void CheckHitTests() {
  struct Case {
    Kind kind;
    const char* where;
    int expected;
  };
  // The details kind has no close box, so the right end of its title must answer HTCAPTION rather
  // than HTCLOSE.
  const Case cases[] = {
      {Kind::kMain, "title middle", HTCAPTION},      {Kind::kMain, "title right end", HTCLOSE},
      {Kind::kMain, "client middle", HTCLIENT},      {Kind::kMain, "bottom edge", HTBORDER},
      {Kind::kError, "title middle", HTCAPTION},     {Kind::kError, "title right end", HTCLOSE},
      {Kind::kDetails, "title middle", HTCAPTION},   {Kind::kDetails, "title right end", HTCAPTION},
      {Kind::kDetails, "title left end", HTCAPTION}, {Kind::kDetails, "client middle", HTCLIENT},
  };
  for (const Case& c : cases) {
    HWND window = CreateTestWindow(c.kind, kLeft, kTop);
    SIZE size = DesignSize(c.kind);
    int middle = CaptionMiddle(window);
    // The title middle is the default, and the named spots below replace it. These are window
    // coordinates from the design size: for kMain (631 x 116), the title right end is x = 619 and
    // the bottom edge is y = 115.
    POINT at = {size.cx / 2, middle};
    if (!std::strcmp(c.where, "title right end")) at = {size.cx - 12, middle};
    if (!std::strcmp(c.where, "title left end")) at = {8, middle};
    if (!std::strcmp(c.where, "client middle")) at = {size.cx / 2, size.cy / 2};
    if (!std::strcmp(c.where, "bottom edge")) at = {size.cx / 2, size.cy - 1};
    POINT screen = ScreenPoint(window, at);
    // Sent directly rather than caused by the mouse, so only the window's answer is compared. As
    // WM_NCHITTEST requires, the lParam holds screen coordinates.
    LRESULT code = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(code, c.expected) << KindName(c.kind) << ", " << c.where;
    DestroyWindow(window);
  }
}

void CheckModalLoop() {
  HWND owner = CreateTestWindow(Kind::kMain, kLeft, kTop);
  Activate(owner);
  HWND modal = CreateTestWindow(Kind::kError, kLeft + 150, kTop + 150);
  // As in a modal loop, the owner is disabled before the modal window is activated and enabled
  // again only after that window is gone.
  EnableWindow(owner, FALSE);
  Activate(modal);
  SetFocus(Control(modal, kOkButton));
  // PostKey posts to GetFocus(), so this checks that Esc will land on the button.
  EXPECT_EQ(GetFocus(), Control(modal, kOkButton));
  PostKey(VK_ESCAPE);
  EXPECT_TRUE(RunDialogLoopUntil(modal, 5000, [&] { return !IsWindow(modal); }))
      << "Esc did not close";
  // The owner must end up enabled and in the foreground once the modal window has closed.
  EnableWindow(owner, TRUE);
  Activate(owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetForegroundWindow(), owner);
  DestroyWindow(owner);
}

void CheckTabAndEsc() {
  HWND window = CreateTestWindow(Kind::kControls, kLeft, kTop);
  Activate(window);
  SetFocus(Control(window, kEdgeEdit));
  // Tab stops in creation order; the disabled button is passed over; the last one wraps round.
  for (int expected : {kBorderEdit, kFirstButton, kSecondButton, kCheckBox, kEdgeEdit}) {
    HWND before = GetFocus();
    PostKey(VK_TAB);
    // Waits up to two seconds for the focus to move. If it never moves, the expectation reports
    // the id that still holds it.
    RunDialogLoopUntil(window, 2000, [&] { return GetFocus() != before; });
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), expected);
  }
  PostKey(VK_ESCAPE);
  EXPECT_TRUE(RunDialogLoopUntil(window, 5000, [&] { return !IsWindow(window); }))
      << "Esc did not close";
  // Destroys the window only when Esc failed to, so a failed check leaves no window for the next
  // one.
  if (IsWindow(window)) DestroyWindow(window);
}

// Press and release are queued together: the system's own close box runs a loop of its own
// inside the press that only the release ends.
void Click(POINT screen) {
  MouseMove(screen);
  // The pump after the move lets the window see the pointer before the press. The longer one after
  // the release lets the close be handled.
  Pump(100);
  MouseButton(true);
  MouseButton(false);
  Pump(300);
}

void CheckCloseBoxClick() {
  HWND main = CreateTestWindow(Kind::kMain, kLeft, kTop);
  Activate(main);
  // Twelve pixels from the right on the title's middle is where the hit tests expect HTCLOSE for
  // kMain; one click must close the window exactly once.
  Click(ScreenPoint(main, {DesignSize(Kind::kMain).cx - 12, CaptionMiddle(main)}));
  EXPECT_EQ(CloseCount(main), 1);
  EXPECT_FALSE(IsWindow(main));

  HWND details = CreateTestWindow(Kind::kDetails, kLeft, kTop);
  Activate(details);
  // The same spot on the details window is HTCAPTION, so a click there must leave the window open
  // and count no close.
  Click(ScreenPoint(details, {DesignSize(Kind::kDetails).cx - 12, CaptionMiddle(details)}));
  EXPECT_TRUE(IsWindow(details)) << "the window without a close box was closed from its title bar";
  EXPECT_EQ(CloseCount(details), 0);
  if (IsWindow(details)) DestroyWindow(details);
}

// The whole drag goes to the X server at once: the system's move loop runs inside the press, so
// this thread can send nothing more until the release.
void DragThroughX(POINT from, POINT to) {
  auto at = [](POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  // Four equal steps: from (x, y) to (x + 40, y + 32), the moves go to +10,+8, then +20,+16, then
  // +30,+24, then +40,+32.
  std::string arguments = "mousemove " + at(from) + " sleep 0.2 mousedown 1";
  for (int step = 1; step <= 4; ++step) {
    arguments += " sleep 0.05 mousemove " +
                 at({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
  }
  // RunXdotool does not wait, so the caller must poll for the result.
  RunXdotool(arguments + " sleep 0.2 mouseup 1");
}

void CheckDragByTitle() {
  for (Kind kind : {Kind::kMain, Kind::kDetails}) {
    HWND window = CreateTestWindow(kind, kLeft, kTop);
    Activate(window);
    // The middle of the title band answers HTCAPTION for both kinds in the hit tests.
    const POINT grip = ScreenPoint(window, {DesignSize(kind).cx / 2, CaptionMiddle(window)});
    DragThroughX(grip, {grip.x + 40, grip.y + 32});
    // Done when the window stands where the drag ends and the button is up again.
    RECT moved;
    // Polls for up to eight seconds, in 50 ms steps, while xdotool plays the drag on its own.
    for (int waited = 0; waited < 8000; waited += 50) {
      Pump(50);
      GetWindowRect(window, &moved);
      // The high bit of GetAsyncKeyState is set while the button is down.
      const bool button_down = GetAsyncKeyState(VK_LBUTTON) & 0x8000;
      if (moved.left == kLeft + 40 && moved.top == kTop + 32 && !button_down) break;
    }
    EXPECT_EQ(moved.left, kLeft + 40) << KindName(kind);
    EXPECT_EQ(moved.top, kTop + 32) << KindName(kind);
    // The width must be unchanged: the drag moved the window and did not resize it.
    EXPECT_EQ(moved.right - moved.left, DesignSize(kind).cx) << KindName(kind);
    DestroyWindow(window);
  }
}

// --- Without the skin ---

class PlainWindows : public testing::Test {};

TEST_F(PlainWindows, OuterSizesAreTheDesigns) {
  for (Kind kind : kAllKinds) {
    HWND window = CreateTestWindow(kind, kLeft, kTop);
    Pump(50);
    // Besides checking the outer sizes, this records each plain Geometry in g_plain, which the
    // skinned suite compares against.
    g_plain[kind] = Measure(window);
    const RECT& r = g_plain[kind].window;
    EXPECT_EQ(r.right - r.left, DesignSize(kind).cx) << KindName(kind);
    EXPECT_EQ(r.bottom - r.top, DesignSize(kind).cy) << KindName(kind);
    DestroyWindow(window);
  }
}
TEST_F(PlainWindows, HitTests) { CheckHitTests(); }
TEST_F(PlainWindows, ModalLoop) { CheckModalLoop(); }
TEST_F(PlainWindows, TabAndEsc) { CheckTabAndEsc(); }
TEST_F(PlainWindows, CloseBoxClick) { CheckCloseBoxClick(); }
TEST_F(PlainWindows, DragByTitle) { CheckDragByTitle(); }

// --- With the skin ---

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // Ticks divided by ticks per second give seconds, and times 1e6 give microseconds; for example,
  // 30,000 ticks at 10,000,000 per second give 3000.
  return 1e6 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

class SkinnedWindows : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    attach_ = LoadAttach();
    // Without the library, attached_ stays -1 and SetUp fails every skinned test with the message
    // about attach_.
    if (!attach_) return;
    // Reported, never asserted: what attaching costs next to opening one window without the skin.
    LARGE_INTEGER t0, t1, t2, t3;
    QueryPerformanceCounter(&t0);
    // A plain Static window of the main design's size, created before attaching, so the skin has
    // no part in this timing.
    HWND window = CreateWindowExA(0, "Static", "timing", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                  631, 116, nullptr, nullptr, nullptr, nullptr);
    QueryPerformanceCounter(&t1);
    DestroyWindow(window);
    QueryPerformanceCounter(&t2);
    // The attachment stays in force for the whole suite, and every skinned test runs with it.
    attached_ = attach_(SKIN_FILE_PATH, "");
    QueryPerformanceCounter(&t3);
    std::printf(
        "[ measure  ] one window without the skin: %.0f us; SkinH_AttachEx: %.0f us; ratio %.2f\n",
        Microseconds(t0, t1), Microseconds(t2, t3), Microseconds(t2, t3) / Microseconds(t0, t1));
  }
  void SetUp() override {
    ASSERT_NE(attach_, nullptr) << "jedata.dll or its entry SkinH_AttachEx not found";
    // An assertion in SetUp stops the test before its body, so no skinned check runs after a
    // failed load or attach.
    ASSERT_EQ(attached_, skin::kAttached);
  }

  static AttachFunction attach_;
  static int attached_;
};
AttachFunction SkinnedWindows::attach_ = nullptr;
// Stays -1 until SetUpTestSuite attaches, which SetUp's comparison with kAttached rejects.
int SkinnedWindows::attached_ = -1;

COLORREF Skin(skin::Colour slot) {
  // Read once, on the first call, and kept for the whole process.
  static const skin::Look look = ShippedLook();
  return ToColorRef(look.colours[slot]);
}

testing::AssertionResult HasSkinColour(HWND window, POINT at, skin::Colour slot) {
  // PixelBecomes already waits up to two seconds, so only the final pixel is compared. On failure,
  // the message gives its channels and the slot number.
  COLORREF pixel = PixelBecomes(window, at, Skin(slot));
  if (pixel == Skin(slot)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "pixel " << at.x << "," << at.y << " is RGB(" << int(GetRValue(pixel)) << ","
         << int(GetGValue(pixel)) << "," << int(GetBValue(pixel)) << "), not slot " << int(slot);
}

TEST_F(SkinnedWindows, GeometryIsUnchanged) {
  for (Kind kind : kAllKinds) {
    // GTEST_SKIP ends the whole test at the first kind with no plain record.
    if (!g_plain.count(kind)) GTEST_SKIP() << "needs PlainWindows.OuterSizesAreTheDesigns first";
    HWND window = CreateTestWindow(kind, kLeft, kTop);
    Activate(window);
    EXPECT_TRUE(Measure(window) == g_plain[kind]) << KindName(kind);
    DestroyWindow(window);
  }
}
TEST_F(SkinnedWindows, HitTests) { CheckHitTests(); }
TEST_F(SkinnedWindows, ModalLoop) { CheckModalLoop(); }
TEST_F(SkinnedWindows, TabAndEsc) { CheckTabAndEsc(); }
TEST_F(SkinnedWindows, CloseBoxClick) { CheckCloseBoxClick(); }
TEST_F(SkinnedWindows, DragByTitle) { CheckDragByTitle(); }

TEST_F(SkinnedWindows, CaptionAndFrameFollowActivation) {
  HWND main = CreateTestWindow(Kind::kMain, kLeft, kTop);
  HWND error = CreateTestWindow(Kind::kError, kLeft, kTop + 200);
  // The title point lies 60 pixels from the right, clear of the close box. The side point's x = 0
  // is the outermost column and x = 1 is the one inside it.
  auto title = [](HWND w, Kind kind) { return POINT{DesignSize(kind).cx - 60, CaptionMiddle(w)}; };
  auto side = [](Kind kind, int x) { return POINT{x, DesignSize(kind).cy / 2}; };
  // Each window is made active once, so each caption is checked in both states.
  for (HWND active : {main, error}) {
    Activate(active);
    bool main_active = active == main;
    EXPECT_TRUE(HasSkinColour(main, title(main, Kind::kMain),
                              main_active ? skin::kCaptionActive : skin::kCaptionInactive));
    EXPECT_TRUE(HasSkinColour(error, title(error, Kind::kError),
                              main_active ? skin::kCaptionInactive : skin::kCaptionActive));
    EXPECT_TRUE(HasSkinColour(main, side(Kind::kMain, 0),
                              main_active ? skin::kFrameLineActive : skin::kFrameLineInactive));
    EXPECT_TRUE(HasSkinColour(main, side(Kind::kMain, 1),
                              main_active ? skin::kFrameActive : skin::kFrameInactive));
  }
  // A new title is drawn by the skin, not by the system.
  SetWindowTextA(error, "新标题");
  // The error window is still active from the last pass of the loop, so its caption keeps the
  // active colour.
  EXPECT_TRUE(HasSkinColour(error, title(error, Kind::kError), skin::kCaptionActive));
  DestroyWindow(main);
  DestroyWindow(error);
}

TEST_F(SkinnedWindows, CloseBoxFollowsThePointer) {
  HWND main = CreateTestWindow(Kind::kMain, kLeft, kTop);
  Activate(main);
  const int width = DesignSize(Kind::kMain).cx;
  const POINT box_corner = {width - 4, 4};  // inside the box, off its symbol
  const POINT on_box = ScreenPoint(main, {width - 12, CaptionMiddle(main)});
  const POINT on_title = ScreenPoint(main, {width / 2, CaptionMiddle(main)});

  MouseMove(on_box);
  Pump(100);
  EXPECT_TRUE(HasSkinColour(main, box_corner, skin::kCloseHover)) << "hover";
  // The button stays down through the moves that follow. The box must show pressed only while the
  // pointer is over it.
  MouseButton(true);
  Pump(100);
  EXPECT_TRUE(HasSkinColour(main, box_corner, skin::kClosePressed)) << "pressed";
  MouseMove(on_title);
  Pump(100);
  EXPECT_TRUE(HasSkinColour(main, box_corner, skin::kCloseNormal)) << "pressed, pointer moved off";
  MouseMove(on_box);
  Pump(100);
  EXPECT_TRUE(HasSkinColour(main, box_corner, skin::kClosePressed)) << "pressed, pointer back";
  MouseMove(on_title);
  Pump(100);
  // The release happens over the title, off the box, so it must not close the window.
  MouseButton(false);
  Pump(100);
  EXPECT_TRUE(IsWindow(main)) << "released off the box, yet closed";
  EXPECT_EQ(CloseCount(main), 0);
  EXPECT_TRUE(HasSkinColour(main, box_corner, skin::kCloseNormal)) << "released";
  // Back onto the box first, so that leaving the window starts from the hover state.
  MouseMove(on_box);
  Pump(100);
  MouseMove({on_box.x + 200, on_box.y + 300});  // off the window
  Pump(150);
  EXPECT_TRUE(HasSkinColour(main, box_corner, skin::kCloseNormal)) << "pointer left the window";
  DestroyWindow(main);
}

TEST_F(SkinnedWindows, ControlsUseTheSkinColours) {
  HWND window = CreateTestWindow(Kind::kControls, kLeft, kTop);
  Activate(window);
  // With the focus on the bordered edit, the first cases see it with the focus border and the edge
  // edit without.
  SetFocus(Control(window, kBorderEdit));
  Pump(50);
  struct Case {
    int id;
    POINT at;
    skin::Colour expected;
  };
  const Case cases[] = {
      {kFirstButton, {0, 15}, skin::kButtonBorder},
      {kFirstButton, {2, 2}, skin::kButtonFace},
      {kSecondButton, {0, 15}, skin::kButtonBorderFocus},  // the default button
      {kDisabledButton, {0, 15}, skin::kControlDisabled},
      {kEdgeEdit, {0, 0}, skin::kEditBorder},
      {kBorderEdit, {0, 0}, skin::kEditBorderFocus},
      {kBorderPicture, {0, 0}, skin::kPictureBorder},
      {kSunkenPicture, {0, 0}, skin::kPictureBorder},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(HasSkinColour(Control(window, c.id), c.at, c.expected)) << "control " << c.id;
  }

  // Moving the focus must swap which of the two edits shows the focus border.
  SetFocus(Control(window, kEdgeEdit));
  Pump(50);
  EXPECT_TRUE(HasSkinColour(Control(window, kEdgeEdit), {0, 0}, skin::kEditBorderFocus));
  EXPECT_TRUE(HasSkinColour(Control(window, kBorderEdit), {0, 0}, skin::kEditBorder));

  HWND button = Control(window, kFirstButton);
  RECT place;
  GetWindowRect(button, &place);
  // The button's centre in screen coordinates, from its window rectangle.
  MouseMove({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
  Pump(100);
  EXPECT_TRUE(HasSkinColour(button, {2, 2}, skin::kButtonFaceHover)) << "hover";
  MouseButton(true);
  Pump(100);
  EXPECT_TRUE(HasSkinColour(button, {2, 2}, skin::kButtonFacePressed)) << "pressed";
  EXPECT_TRUE(HasSkinColour(button, {0, 15}, skin::kButtonBorderFocus))
      << "a pressed button has the focus";
  MouseButton(false);
  Pump(100);
  EXPECT_TRUE(HasSkinColour(button, {2, 2}, skin::kButtonFaceHover)) << "released";
  RECT outer;
  GetWindowRect(window, &outer);
  MouseMove({outer.right + 20, outer.bottom + 20});  // off the window, on the screen
  Pump(150);
  EXPECT_TRUE(HasSkinColour(button, {2, 2}, skin::kButtonFace)) << "pointer left";
  DestroyWindow(window);
}

// A move to a screen of another scale: the window's own procedure gets the message and takes the
// suggested rectangle, and the frame is drawn whole at the new size.
TEST_F(SkinnedWindows, ScaleChangeReachesTheWindowAndRedrawsTheFrame) {
  HWND main = CreateTestWindow(Kind::kMain, kLeft, kTop);
  Activate(main);
  // 631 x 1.25 = 788.75, rounded to 789, and 116 x 1.25 = 145.
  const SIZE larger = {789, 145};  // the design at 125 %
  RECT suggested = {kLeft + 10, kTop + 10, kLeft + 10 + larger.cx, kTop + 10 + larger.cy};
  // As with WM_DPICHANGED, the wParam holds the new DPI in both halves (120 = 96 x 1.25) and the
  // lParam points to the suggested rectangle; sending it directly needs no second screen.
  SendMessageA(main, skin::kDpiChanged, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
  RECT now;
  GetWindowRect(main, &now);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.right - now.left, larger.cx);
  EXPECT_EQ(now.bottom - now.top, larger.cy);
  // The right column and the bottom row at the new size must carry the frame line, so the frame
  // was redrawn whole.
  EXPECT_TRUE(HasSkinColour(main, {larger.cx - 1, larger.cy / 2}, skin::kFrameLineActive));
  EXPECT_TRUE(HasSkinColour(main, {larger.cx / 2, larger.cy - 1}, skin::kFrameLineActive));
  EXPECT_TRUE(HasSkinColour(main, {larger.cx - 60, CaptionMiddle(main)}, skin::kCaptionActive));
  DestroyWindow(main);
}

// Last: it attaches two more skins, and leaves the shipped one attached.
TEST_F(SkinnedWindows, RoundedCornersCutTheShapeNotTheSize) {
  std::vector<uint8_t> bytes = ShippedSkinBytes();
  // Metrics are stored at the end of the file, two bytes each, so the corner radius is found
  // counting back from the end; the first of its two bytes is set to 6.
  size_t radius_at = bytes.size() - 2 * skin::kMetricCount + 2 * skin::kCornerRadius;
  bytes[radius_at] = 6;
  // The checksum covers everything after the header. It is rewritten for the changed bytes, least
  // significant byte first, at offsets 12 to 15.
  uint32_t crc = skin::Crc32(bytes.data() + skin::kHeaderSize, bytes.size() - skin::kHeaderSize);
  for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
  std::string path = TempPath("rounded.she");
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  ASSERT_EQ(attach_(path.c_str(), ""), skin::kAttached);
  // The temporary file is removed as soon as the attach has returned.
  DeleteFileA(path.c_str());

  // An empty region, used only to receive the window's region; GetWindowRgn returns ERROR when the
  // window has none.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  HWND rounded = CreateTestWindow(Kind::kMain, kLeft, kTop);
  Activate(rounded);
  EXPECT_NE(GetWindowRgn(rounded, region), ERROR) << "no corner region";
  // Compared only when the plain suite recorded kMain: the corners change the shape, not the
  // measured places.
  if (g_plain.count(Kind::kMain)) {
    EXPECT_TRUE(Measure(rounded) == g_plain[Kind::kMain]);
  }
  DestroyWindow(rounded);

  // Reattaching the shipped skin must give square corners, with no region, and leaves the suite's
  // skin as it was before this test.
  ASSERT_EQ(attach_(SKIN_FILE_PATH, ""), skin::kAttached);
  HWND square = CreateTestWindow(Kind::kMain, kLeft, kTop);
  EXPECT_EQ(GetWindowRgn(square, region), ERROR) << "square corners need no region";
  DestroyWindow(square);
  DeleteObject(region);
}

// --- Screenshot mode ---

int ShowForScreenshot(bool skinned, const std::string& ready, const std::string& stop) {
  if (skinned) {
    AttachFunction attach = LoadAttach();
    // Returns 2 when attaching fails, 3 when a window cannot be created, and 0 after the wait.
    if (!attach || attach(SKIN_FILE_PATH, "") != skin::kAttached) return 2;
  }
  HWND error = CreateTestWindow(Kind::kError, 20, 170);
  HWND details = CreateTestWindow(Kind::kDetails, 460, 170);
  HWND controls = CreateTestWindow(Kind::kControls, 20, 390);
  HWND main = CreateTestWindow(Kind::kMain, 20, 20);
  if (!error || !details || !controls || !main) return 3;
  Activate(main);
  SetFocus(Control(main, kSerialEdit));
  Pump(300);
  // Writing the ready file comes after the pump, so its existence means the windows are painted.
  // It holds the close box's screen point.
  POINT close_box = ScreenPoint(main, {DesignSize(Kind::kMain).cx - 12, CaptionMiddle(main)});
  if (FILE* out = std::fopen(ready.c_str(), "w")) {
    std::fprintf(out, "%ld %ld\n", close_box.x, close_box.y);
    std::fclose(out);
  }
  // Keeps the windows up until the stop file exists, or for at most a minute.
  for (int waited = 0;
       waited < 60000 && GetFileAttributesA(stop.c_str()) == INVALID_FILE_ATTRIBUTES;
       waited += 100) {
    Pump(100);
  }
  return 0;
}

}  // namespace
}  // namespace skin_test

int main(int argc, char** argv) {
  std::string show, ready, stop;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // rfind(prefix, 0) == 0 is a starts-with test, and 7 and 8 are the lengths of the prefixes.
    if (arg.rfind("--show=", 0) == 0) show = arg.substr(7);
    if (arg.rfind("--ready=", 0) == 0) ready = arg.substr(8);
    if (arg.rfind("--stop=", 0) == 0) stop = arg.substr(7);
  }
  // In show mode the tests do not run at all, and any value other than "skinned" shows the plain
  // windows.
  if (!show.empty()) return skin_test::ShowForScreenshot(show == "skinned", ready, stop);
  return skin_test::RunGuiTests(argc, argv);
}
