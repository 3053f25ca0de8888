// The toolkit with real windows: building from a design, texts, events, window keys, modal windows,
// the quit rule, windows made ahead in idle time and what the picture boxes and transparent labels
// paint.
#include <gtest/gtest.h>
#include <ole2.h>
#include <tlhelp32.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/toolkit/dpi.h"
#include "app/toolkit/event_loop.h"
#include "app/toolkit/geometry.h"
#include "app/toolkit/test_pictures.h"
#include "app/toolkit/toolkit.h"

namespace toolkit {
namespace {

struct Recorded {
  std::vector<std::pair<int, int>> keys;  // key code, modifiers
  std::vector<Point> presses;
  int press_modifiers = -1;
  int clicks = 0;
  int created = 0;
} recorded;

void RecordKey(int key_code, int modifiers) { recorded.keys.emplace_back(key_code, modifiers); }
void RecordPress(int x, int y, int modifiers) {
  recorded.presses.push_back({x, y});
  recorded.press_modifiers = modifiers;
}
void RecordClick() { ++recorded.clicks; }
void RecordCreated() { ++recorded.created; }

constexpr COLORREF kBoxColour = RGB(0, 0, 255);

constexpr ControlDesign kTestControls[] = {
    {.kind = ControlKind::kTransparentLabel,
     .name = "标签",
     .parent = "框",
     .place = {5, 5},
     .size = {40, 20},
     .caption = "ab",
     .text_colour = Rgb(255, 255, 255),
     .on_left_button_pressed = RecordPress},
    {.kind = ControlKind::kEditBox,
     .name = "编辑",
     .place = {10, 130},
     .size = {100, 20},
     .caption = "初始",
     .tab_stop = true,
     .on_key_pressed = RecordKey},
    {.kind = ControlKind::kButton,
     .name = "按钮",
     .place = {150, 130},
     .size = {60, 24},
     .caption = "确定",
     .tab_stop = true,
     .on_clicked = RecordClick},
    {.kind = ControlKind::kPictureBox,
     .name = "框",
     .place = {10, 10},
     .size = {100, 100},
     .background = Rgb(0, 0, 255)},
    {.kind = ControlKind::kPictureBox,
     .name = "适框",
     .place = {150, 10},
     .size = {100, 100},
     .background = Rgb(0, 0, 255),
     .fit = PictureFit::kCentredScaledDown},
};
static_assert(DesignIsSound(kTestControls));
constexpr int kLabel = ControlId(kTestControls, "标签");
constexpr int kEdit = ControlId(kTestControls, "编辑");
constexpr int kButton = ControlId(kTestControls, "按钮");
constexpr int kBox = ControlId(kTestControls, "框");
constexpr int kFitBox = ControlId(kTestControls, "适框");

constexpr WindowDesign kTestWindow{.name = "TestWindow",
                                   .title = "测试窗口",
                                   .outer_size = {301, 201},
                                   .title_bar = TitleBar::kCloseBoxAndSystemMenu,
                                   .background = kButtonFace,
                                   .background_picture = nullptr,
                                   .esc_closes = true,
                                   .controls = kTestControls,
                                   .on_created = RecordCreated};

constexpr ControlDesign kPlainControls[] = {
    {.kind = ControlKind::kButton,
     .name = "按钮",
     .place = {10, 10},
     .size = {60, 24},
     .tab_stop = true},
};
constexpr WindowDesign kOtherWindow{.name = "OtherWindow",
                                    .title = "其他",
                                    .outer_size = {200, 100},
                                    .title_bar = TitleBar::kTitleOnly,
                                    .background = kWhite,
                                    .background_picture = nullptr,
                                    .esc_closes = false,
                                    .controls = kPlainControls};
constexpr WindowDesign kModalWindow{.name = "ModalWindow",
                                    .title = "模态",
                                    .outer_size = {200, 100},
                                    .title_bar = TitleBar::kCloseBoxAndSystemMenu,
                                    .background = kWhite,
                                    .background_picture = nullptr,
                                    .esc_closes = true,
                                    .controls = kPlainControls};

// A 2 x 2 magenta BMP, carried as the program carries its pictures.
// clang-format off
constexpr unsigned char kMagentaBmp[] = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                          // file header
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,  // information
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                           //   header
    0xFF, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0,                                       // rows of two
    0xFF, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0,                                       //   pixels
};
// clang-format on
constexpr EmbeddedFile kMagenta{kMagentaBmp, sizeof kMagentaBmp};
constexpr ControlDesign kCarriedControls[] = {
    {.kind = ControlKind::kPictureBox,
     .name = "框",
     .place = {10, 10},
     .size = {20, 20},
     .background = Rgb(0, 0, 255),
     .picture = &kMagenta},
};
constexpr WindowDesign kCarriedWindow{.name = "CarriedWindow",
                                      .title = "图片",
                                      .outer_size = {200, 100},
                                      .title_bar = TitleBar::kCloseBoxAndSystemMenu,
                                      .background = kWhite,
                                      .background_picture = &kMagenta,
                                      .esc_closes = true,
                                      .controls = kCarriedControls};

std::string WindowText(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// Handles what is waiting, without blocking.
void Drain() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!HandleWindowKeys(message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

MSG KeyDown(HWND hwnd, WPARAM key) { return MSG{hwnd, WM_KEYDOWN, key, 1, 0, {0, 0}}; }

class ToolkitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_TRUE(PrepareToolkit(GetModuleHandleA(nullptr), "DEFAULT_ICON"));
  }
  static void TearDownTestSuite() { OleUninitialize(); }
  void SetUp() override { recorded = Recorded{}; }
  void TearDown() override {
    SetLoopRunning(false);
    for (const WindowDesign* design :
         {&kTestWindow, &kOtherWindow, &kModalWindow, &kCarriedWindow}) {
      if (HWND hwnd = WindowHandle(*design)) DestroyWindow(hwnd);
    }
    Drain();
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
};

TEST_F(ToolkitTest, BuildsRealWindowsFromTheDesign) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  EXPECT_EQ(recorded.created, 1);
  HWND window = WindowHandle(kTestWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(WindowText(window), "测试窗口");
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

  RECT outer;
  GetWindowRect(window, &outer);
  const Point centred =
      CentredOnScreen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, {301, 201});
  EXPECT_EQ(outer.left, centred.x);
  EXPECT_EQ(outer.top, centred.y);
  EXPECT_EQ(outer.right - outer.left, 301);
  EXPECT_EQ(outer.bottom - outer.top, 201);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

  // Every control a child window, its ID its row, its window text its caption, in its parent.
  for (int id = 1; id <= static_cast<int>(std::size(kTestControls)); ++id) {
    HWND control = ControlHandle(kTestWindow, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(GetDlgCtrlID(control), id);
    EXPECT_EQ(WindowText(control), kTestControls[id - 1].caption) << id;
  }
  EXPECT_EQ(GetParent(ControlHandle(kTestWindow, kLabel)), ControlHandle(kTestWindow, kBox));
  EXPECT_EQ(GetParent(ControlHandle(kTestWindow, kEdit)), window);
  RECT label;
  GetWindowRect(ControlHandle(kTestWindow, kLabel), &label);
  POINT in_window{label.left, label.top};
  ScreenToClient(window, &in_window);
  EXPECT_EQ(in_window.x, 15);
  EXPECT_EQ(in_window.y, 15);

  // Stacking order within the window as in the table: edit, button, box, fit box.
  std::vector<HWND> order;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    order.push_back(child);
  }
  const std::vector<HWND> expected{
      ControlHandle(kTestWindow, kEdit), ControlHandle(kTestWindow, kButton),
      ControlHandle(kTestWindow, kBox), ControlHandle(kTestWindow, kFitBox)};
  EXPECT_EQ(order, expected);

  // Opening it again only activates it.
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  EXPECT_EQ(WindowHandle(kTestWindow), window);
  EXPECT_EQ(recorded.created, 1);
}

TEST_F(ToolkitTest, TitleOnlyWindowHasNoSystemMenu) {
  ASSERT_TRUE(OpenWindow(kOtherWindow, false));
  const LONG style = GetWindowLongA(WindowHandle(kOtherWindow), GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_SYSMENU);
}

TEST_F(ToolkitTest, TextsGoInAndOutAsCodePageBytes) {
  EXPECT_EQ(GetText(kTestWindow, kEdit), Text(""));  // not open
  SetText(kTestWindow, kEdit, Text("ignored"));

  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  EXPECT_EQ(GetText(kTestWindow, kEdit), Text("初始"));
  SetText(kTestWindow, kEdit, Text("序列号：ABC"));
  EXPECT_EQ(GetText(kTestWindow, kEdit), Text("序列号：ABC"));
  SetText(kTestWindow, kLabel, Text("设备名称：iPhone 5"));
  EXPECT_EQ(WindowText(ControlHandle(kTestWindow, kLabel)), "设备名称：iPhone 5");
  SetText(kTestWindow, kLabel, Text());  // the absent text empties it
  EXPECT_EQ(WindowText(ControlHandle(kTestWindow, kLabel)), "");
  EXPECT_EQ(GetText(kTestWindow, 99), Text(""));
}

TEST_F(ToolkitTest, DeliversKeysPressesAndClicks) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  HWND edit = ControlHandle(kTestWindow, kEdit);
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
  SendMessageA(edit, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));  // with Alt
  SendMessageA(edit, WM_KEYDOWN, 'A', 1);
  ASSERT_EQ(recorded.keys.size(), 3u);
  EXPECT_EQ(recorded.keys[0].first, kEnterKey);
  EXPECT_EQ(recorded.keys[1].first, kEnterKey);
  EXPECT_EQ(recorded.keys[2].first, 'A');

  // Enter's character presses nothing in the box: its text stays as it was.
  SendMessageA(edit, WM_CHAR, '\r', 1);
  EXPECT_EQ(GetText(kTestWindow, kEdit), Text("初始"));

  SendMessageA(ControlHandle(kTestWindow, kLabel), WM_LBUTTONDOWN,
               MK_LBUTTON | MK_CONTROL | MK_SHIFT, MAKELPARAM(3, 4));
  ASSERT_EQ(recorded.presses.size(), 1u);
  EXPECT_EQ(recorded.presses[0].x, 3);
  EXPECT_EQ(recorded.presses[0].y, 4);
  EXPECT_EQ(recorded.press_modifiers, kCtrl | kShift);

  SendMessageA(ControlHandle(kTestWindow, kButton), BM_CLICK, 0, 0);
  EXPECT_EQ(recorded.clicks, 1);
}

TEST_F(ToolkitTest, TabMovesBetweenTabStopsAndEnterGoesOn) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  HWND edit = ControlHandle(kTestWindow, kEdit);
  HWND button = ControlHandle(kTestWindow, kButton);
  SetFocus(edit);
  EXPECT_TRUE(HandleWindowKeys(KeyDown(edit, VK_TAB)));
  EXPECT_EQ(GetFocus(), button);
  EXPECT_TRUE(HandleWindowKeys(KeyDown(button, VK_TAB)));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_FALSE(HandleWindowKeys(KeyDown(edit, VK_RETURN)));
  EXPECT_FALSE(HandleWindowKeys(KeyDown(edit, 'A')));
}

TEST_F(ToolkitTest, EscClosesOnlyWindowsDesignedSo) {
  ASSERT_TRUE(OpenWindow(kOtherWindow, false));
  HWND other_button = ControlHandle(kOtherWindow, 1);
  EXPECT_FALSE(HandleWindowKeys(KeyDown(other_button, VK_ESCAPE)));

  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  EXPECT_TRUE(HandleWindowKeys(KeyDown(ControlHandle(kTestWindow, kEdit), VK_ESCAPE)));
  EXPECT_TRUE(IsOpen(kTestWindow));  // the destruction waits for the event loop
  Drain();
  EXPECT_FALSE(IsOpen(kTestWindow));
  EXPECT_TRUE(IsOpen(kOtherWindow));
}

struct ModalSeen {
  bool ran = false;
  bool test_window_enabled = true;
  bool other_window_enabled = true;
  HWND owner = reinterpret_cast<HWND>(1);
  bool disabled_window_closed_from_outside = true;
} modal_seen;

void CALLBACK LookAtModalAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  modal_seen.ran = true;
  modal_seen.test_window_enabled = IsWindowEnabled(WindowHandle(kTestWindow));
  modal_seen.other_window_enabled = IsWindowEnabled(WindowHandle(kOtherWindow));
  modal_seen.owner = GetWindow(WindowHandle(kModalWindow), GW_OWNER);
  // Another program (or the taskbar) asking a disabled window to close: it waits for the modal one.
  SendMessageA(WindowHandle(kTestWindow), WM_CLOSE, 0, 0);
  modal_seen.disabled_window_closed_from_outside = !IsOpen(kTestWindow);
  CloseWindow(kModalWindow);
}

TEST_F(ToolkitTest, ModalWindowDisablesTheOthersUntilItIsGone) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  ASSERT_TRUE(OpenWindow(kOtherWindow, false));
  EnableWindow(WindowHandle(kOtherWindow), FALSE);  // disabled before: stays so

  modal_seen = ModalSeen{};
  SetTimer(nullptr, 0, 10, LookAtModalAndClose);
  ASSERT_TRUE(OpenWindow(kModalWindow, true));  // returns once the window is destroyed

  EXPECT_TRUE(modal_seen.ran);
  EXPECT_FALSE(modal_seen.test_window_enabled);
  EXPECT_FALSE(modal_seen.other_window_enabled);
  EXPECT_EQ(modal_seen.owner, nullptr);
  EXPECT_FALSE(modal_seen.disabled_window_closed_from_outside);
  EXPECT_FALSE(IsOpen(kModalWindow));
  EXPECT_TRUE(IsWindowEnabled(WindowHandle(kTestWindow)));
  EXPECT_FALSE(IsWindowEnabled(WindowHandle(kOtherWindow)));
}

TEST_F(ToolkitTest, LastWindowGoneWhileTheLoopRunsPostsQuitZero) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  ASSERT_TRUE(OpenWindow(kOtherWindow, false));
  SetLoopRunning(true);
  CloseWindow(kTestWindow);
  Drain();
  MSG quit;
  EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // one is left

  CloseWindow(kOtherWindow);
  int code = -1;
  while (PumpOneMessage(&code)) {
  }
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(AnyWindowOpen());
}

TEST_F(ToolkitTest, NoQuitBeforeTheLoopRuns) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  CloseWindow(kTestWindow);
  Drain();
  EXPECT_FALSE(IsOpen(kTestWindow));
  MSG quit;
  EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// Ctrl+C: labels in a picture box are ordered by where they lie in the window, not in the box.
constexpr ControlDesign kCopyControls[] = {
    {.kind = ControlKind::kButton,
     .name = "按钮",
     .place = {10, 100},
     .size = {60, 24},
     .caption = "确定",
     .tab_stop = true},
    {.kind = ControlKind::kHyperlinkLabel,
     .name = "链接",
     .place = {10, 0},
     .size = {60, 16},
     .caption = "www.example"},
    {.kind = ControlKind::kTransparentLabel,
     .name = "框里",
     .parent = "框",
     .place = {0, 0},
     .size = {40, 16},
     .caption = "框里"},
    {.kind = ControlKind::kTransparentLabel, .name = "空", .place = {0, 5}, .size = {40, 16}},
    {.kind = ControlKind::kTransparentLabel,
     .name = "右",
     .place = {60, 20},
     .size = {40, 16},
     .caption = "右"},
    {.kind = ControlKind::kTransparentLabel,
     .name = "左",
     .place = {5, 20},
     .size = {40, 16},
     .caption = "左"},
    {.kind = ControlKind::kPictureBox,
     .name = "框",
     .place = {10, 40},
     .size = {100, 50},
     .caption = "图",
     .background = Rgb(0, 0, 255)},
};
static_assert(DesignIsSound(kCopyControls));
constexpr WindowDesign kCopyWindow{.name = "CopyWindow",
                                   .title = "复制",
                                   .outer_size = {200, 200},
                                   .title_bar = TitleBar::kCloseBoxAndSystemMenu,
                                   .background = kWhite,
                                   .background_picture = nullptr,
                                   .esc_closes = true,
                                   .controls = kCopyControls,
                                   .ctrl_c_copies_text = true};

// Ctrl+C with the modifier keys as the thread sees them; true when the window took the key.
bool CtrlC(HWND hwnd, std::initializer_list<int> held) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE pressed[256];
  std::copy(std::begin(keys), std::end(keys), pressed);
  for (int key : held) pressed[key] = 0x80;
  SetKeyboardState(pressed);
  const bool handled = HandleWindowKeys(KeyDown(hwnd, 'C'));
  SetKeyboardState(keys);
  return handled;
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "(held)";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) text = bytes;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

TEST_F(ToolkitTest, CtrlCCopiesTitleAndShownLabelCaptionsOnlyWhereDesignedSo) {
  ASSERT_TRUE(OpenWindow(kCopyWindow, false));
  struct Closer {
    ~Closer() { DestroyWindow(WindowHandle(kCopyWindow)); }
  } closer;
  const HWND button = ControlHandle(kCopyWindow, 1);
  SetFocus(button);
  EXPECT_TRUE(CtrlC(button, {VK_CONTROL}));
  EXPECT_EQ(ClipboardText(), "复制\r\n左\r\n右\r\n框里\r\n");

  // The captions as they are now; with the focus nowhere in particular.
  SetText(kCopyWindow, ControlId(kCopyControls, "空"), Text("新"));
  SetText(kCopyWindow, ControlId(kCopyControls, "右"), Text(""));
  EXPECT_TRUE(CtrlC(WindowHandle(kCopyWindow), {VK_CONTROL}));
  EXPECT_EQ(ClipboardText(), "复制\r\n新\r\n左\r\n框里\r\n");

  // Other modifiers, and windows not designed so, leave the key to the control.
  EXPECT_FALSE(CtrlC(button, {VK_CONTROL, VK_MENU}));
  EXPECT_FALSE(CtrlC(button, {VK_CONTROL, VK_SHIFT}));
  EXPECT_FALSE(CtrlC(button, {}));
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  EXPECT_FALSE(CtrlC(ControlHandle(kTestWindow, kEdit), {VK_CONTROL}));
  EXPECT_EQ(ClipboardText(), "复制\r\n新\r\n左\r\n框里\r\n");
}

// What a control paints, read back pixel by pixel.
class Printed {
 public:
  explicit Printed(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
  }
  ~Printed() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(ToolkitTest, PictureBoxDrawsAtNaturalSizeFromTheTopLeft) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  HWND box = ControlHandle(kTestWindow, kBox);
  EXPECT_EQ(Printed(box).At(5, 5), kBoxColour);  // no picture in the design

  const auto red = testing::SolidBmp(20, 30, RGB(255, 0, 0));
  SetPicture(kTestWindow, kBox, ByteBuffer(red.begin(), red.end()));
  {
    const Printed printed(box);
    EXPECT_EQ(printed.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(printed.At(19, 29), RGB(255, 0, 0));
    EXPECT_EQ(printed.At(20, 5), kBoxColour);
    EXPECT_EQ(printed.At(5, 30), kBoxColour);
  }
  // Bytes of no known format leave no picture.
  SetPicture(kTestWindow, kBox, ByteBuffer{'<', 'h', 't', 'm', 'l', '>'});
  EXPECT_EQ(Printed(box).At(5, 5), kBoxColour);
  SetPicture(kTestWindow, kBox, ByteBuffer(red.begin(), red.end()));
  SetPicture(kTestWindow, kBox, ByteBuffer{});
  EXPECT_EQ(Printed(box).At(5, 5), kBoxColour);
}

// A carried picture is decoded once and shared: closing a window that shows it must not take it
// from the next one.
TEST_F(ToolkitTest, CarriedPicturesOutliveTheWindowsThatShowThem) {
  for (int opening = 1; opening <= 2; ++opening) {
    ASSERT_TRUE(OpenWindow(kCarriedWindow, false));
    EXPECT_EQ(Printed(ControlHandle(kCarriedWindow, ControlId(kCarriedControls, "框"))).At(1, 1),
              RGB(255, 0, 255))
        << opening;
    EXPECT_EQ(Printed(WindowHandle(kCarriedWindow)).At(100, 50), RGB(255, 0, 255)) << opening;
    CloseWindow(kCarriedWindow);
    Drain();
    ASSERT_FALSE(IsOpen(kCarriedWindow));
  }
  // Bytes set from outside replace a carried picture without giving it up.
  ASSERT_TRUE(OpenWindow(kCarriedWindow, false));
  SetBackgroundPicture(kCarriedWindow, ByteBuffer{});
  EXPECT_EQ(Printed(WindowHandle(kCarriedWindow)).At(100, 50), RGB(255, 255, 255));
  SetBackgroundPicture(kCarriedWindow, kMagenta);
  EXPECT_EQ(Printed(WindowHandle(kCarriedWindow)).At(100, 50), RGB(255, 0, 255));
}

// Boxes that show their design's picture share one look for the run; a box given a picture of its
// own shows that, and the next window opened from the design has the design's look again.
TEST_F(ToolkitTest, BoxGivenAPictureOfItsOwnLeavesTheDesignLook) {
  const int box = ControlId(kCarriedControls, "框");
  ASSERT_TRUE(OpenWindow(kCarriedWindow, false));
  const auto red = testing::SolidBmp(20, 20, RGB(255, 0, 0));
  SetPicture(kCarriedWindow, box, ByteBuffer(red.begin(), red.end()));
  EXPECT_EQ(Printed(ControlHandle(kCarriedWindow, box)).At(1, 1), RGB(255, 0, 0));
  SetPicture(kCarriedWindow, box, ByteBuffer{});
  EXPECT_EQ(Printed(ControlHandle(kCarriedWindow, box)).At(1, 1), kBoxColour);
  CloseWindow(kCarriedWindow);
  Drain();
  ASSERT_TRUE(OpenWindow(kCarriedWindow, false));
  EXPECT_EQ(Printed(ControlHandle(kCarriedWindow, box)).At(1, 1), RGB(255, 0, 255));
}

TEST_F(ToolkitTest, FitBoxScalesALargerPictureDownAndCentresIt) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  const auto green = testing::SolidBmp(200, 100, RGB(0, 255, 0));
  SetPicture(kTestWindow, kFitBox, ByteBuffer(green.begin(), green.end()));
  const Printed printed(ControlHandle(kTestWindow, kFitBox));
  // 100 x 50 at 0, 25.
  EXPECT_EQ(printed.At(50, 10), kBoxColour);
  EXPECT_EQ(printed.At(50, 30), RGB(0, 255, 0));
  EXPECT_EQ(printed.At(1, 50), RGB(0, 255, 0));
  EXPECT_EQ(printed.At(98, 70), RGB(0, 255, 0));
  EXPECT_EQ(printed.At(50, 80), kBoxColour);
}

TEST_F(ToolkitTest, TransparentLabelShowsWhatLiesBehindIt) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  const auto red = testing::SolidBmp(20, 100, RGB(255, 0, 0));
  SetPicture(kTestWindow, kBox, ByteBuffer(red.begin(), red.end()));
  // The label lies at 5, 5 in the box: its left 15 pixels over the picture, the rest over the box.
  const Printed printed(ControlHandle(kTestWindow, kLabel));
  EXPECT_EQ(printed.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(printed.At(14, 18), RGB(255, 0, 0));
  EXPECT_EQ(printed.At(38, 1), kBoxColour);
  EXPECT_EQ(printed.At(38, 18), kBoxColour);
  // Its caption is drawn in its colour, left-aligned.
  bool any_text = false;
  for (int x = 0; x < 20 && !any_text; ++x) {
    for (int y = 0; y < 20 && !any_text; ++y) any_text = printed.At(x, y) == RGB(255, 255, 255);
  }
  EXPECT_TRUE(any_text);
}

// Two labels on a box, the upper one over part of the lower one.
constexpr ControlDesign kOverlapControls[] = {
    {.kind = ControlKind::kTransparentLabel,
     .name = "上",
     .parent = "框",
     .place = {5, 5},
     .size = {40, 20},
     .caption = "上上",
     .text_colour = Rgb(255, 255, 255)},
    {.kind = ControlKind::kTransparentLabel,
     .name = "下",
     .parent = "框",
     .place = {20, 15},
     .size = {50, 20},
     .caption = "下下下",
     .text_colour = Rgb(255, 0, 0)},
    {.kind = ControlKind::kPictureBox,
     .name = "框",
     .place = {10, 10},
     .size = {100, 100},
     .background = Rgb(0, 0, 255)},
};
static_assert(DesignIsSound(kOverlapControls));
constexpr int kUpper = ControlId(kOverlapControls, "上");
constexpr int kLower = ControlId(kOverlapControls, "下");
constexpr WindowDesign kOverlapWindow{.name = "OverlapWindow",
                                      .title = "重叠",
                                      .outer_size = {200, 160},
                                      .title_bar = TitleBar::kTitleOnly,
                                      .background = kWhite,
                                      .background_picture = nullptr,
                                      .esc_closes = true,
                                      .controls = kOverlapControls};

// How many of the label's pixels on the screen differ from what it paints itself, leaving out
// those that the controls `above` cover.
int DifferingFromItsOwnPainting(HWND label, std::initializer_list<HWND> above) {
  RECT place;
  GetWindowRect(label, &place);
  const int width = place.right - place.left, height = place.bottom - place.top;
  HDC screen = GetDC(nullptr);
  HDC shown = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(shown, bitmap);
  BitBlt(shown, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  const Printed printed(label);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const POINT at{place.left + x, place.top + y};
      bool covered = false;
      for (HWND upper : above) {
        RECT cover;
        GetWindowRect(upper, &cover);
        covered = covered || PtInRect(&cover, at);
      }
      if (!covered) differing += GetPixel(shown, x, y) != printed.At(x, y);
    }
  }
  SelectObject(shown, old);
  DeleteObject(bitmap);
  DeleteDC(shown);
  ReleaseDC(nullptr, screen);
  return differing;
}

// Labels just shown are drawn together with the box they lie on, in one pass; on the screen each
// must look exactly as it paints itself, where no label above it lies.
TEST_F(ToolkitTest, LabelsShownWithTheirBoxLookAsEachPaintsItself) {
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  Drain();  // what is painted reaches the screen
  EXPECT_EQ(DifferingFromItsOwnPainting(ControlHandle(kTestWindow, kLabel), {}), 0);
  CloseWindow(kTestWindow);
  Drain();

  ASSERT_TRUE(OpenWindow(kOverlapWindow, false));
  Drain();
  const HWND upper = ControlHandle(kOverlapWindow, kUpper);
  EXPECT_EQ(DifferingFromItsOwnPainting(upper, {}), 0);
  EXPECT_EQ(DifferingFromItsOwnPainting(ControlHandle(kOverlapWindow, kLower), {upper}), 0);
  CloseWindow(kOverlapWindow);
  Drain();
}

struct ModalLook {
  int upper = -1;
  int lower = -1;
} modal_look;

void CALLBACK LookAtModalLabelsAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  const HWND upper = ControlHandle(kOverlapWindow, kUpper);
  modal_look.upper = DifferingFromItsOwnPainting(upper, {});
  modal_look.lower = DifferingFromItsOwnPainting(ControlHandle(kOverlapWindow, kLower), {upper});
  CloseWindow(kOverlapWindow);
}

// A modal window is shown with its erasing left to its paint: it reaches the screen all the same.
TEST_F(ToolkitTest, ModalWindowShownLooksAsItsControlsPaintThemselves) {
  modal_look = ModalLook{};
  SetTimer(nullptr, 0, 100, LookAtModalLabelsAndClose);
  ASSERT_TRUE(OpenWindow(kOverlapWindow, true));
  EXPECT_EQ(modal_look.upper, 0);
  EXPECT_EQ(modal_look.lower, 0);
}

BOOL CALLBACK CollectMadeAhead(HWND hwnd, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (std::wstring(name) == L"ToolkitWindow" && !IsWindowVisible(hwnd) &&
      GetWindowTextLengthW(hwnd) == 0) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
  }
  return TRUE;
}

// Windows of ours on this thread that are hidden and untitled: the ones made ahead.
std::vector<HWND> WindowsMadeAhead() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), CollectMadeAhead, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Idle work and messages until `done`, the hold after a window opened included (a timer ends it).
template <typename Done>
bool IdleUntil(Done done) {
  for (int round = 0; round < 300 && !done(); ++round) {
    Drain();
    while (DoIdleWork()) {
    }
    if (!done()) Sleep(10);
  }
  return done();
}

TEST_F(ToolkitTest, WindowMadeAheadInIdleTimeIsTheOneThatOpens) {
  PrepareInIdleTime(kTestWindow);
  ASSERT_TRUE(IdleUntil([] { return WindowsMadeAhead().size() == 1; }));
  const HWND ahead = WindowsMadeAhead().front();
  EXPECT_FALSE(IsOpen(kTestWindow));
  EXPECT_EQ(recorded.created, 0);

  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  EXPECT_EQ(WindowHandle(kTestWindow), ahead);
  EXPECT_EQ(recorded.created, 1);
  EXPECT_TRUE(IsWindowVisible(ahead));
  EXPECT_EQ(WindowText(ahead), "测试窗口");
  EXPECT_EQ(WindowText(ControlHandle(kTestWindow, kEdit)), "初始");
  // Another for the next time.
  ASSERT_TRUE(IdleUntil([] { return WindowsMadeAhead().size() == 1; }));
  EXPECT_NE(WindowsMadeAhead().front(), ahead);

  // The last window gone while the loop runs: the one made ahead goes too.
  SetLoopRunning(true);
  CloseWindow(kTestWindow);
  int code = -1;
  while (PumpOneMessage(&code)) {
  }
  EXPECT_TRUE(WindowsMadeAhead().empty());
  DiscardToolkitState();  // the preparation ends with the test
}

int idle_calls = 0;
bool CountIdleCall() {
  ++idle_calls;
  return false;
}

// Idle work would hold back the system's last messages for a window just shown.
TEST_F(ToolkitTest, IdleWorkWaitsAWhileAfterAWindowOpens) {
  idle_calls = 0;
  AddIdleCallback(CountIdleCall);
  ASSERT_TRUE(OpenWindow(kOtherWindow, false));
  DoIdleWork();
  EXPECT_EQ(idle_calls, 0);
  EXPECT_TRUE(IdleUntil([] { return idle_calls > 0; }));
  CloseWindow(kOtherWindow);
  Drain();
  DiscardToolkitState();
}

RECT PlaceInParent(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// A move to a monitor of another scale, which Wine cannot show, as Windows tells it: the window
// takes the suggested rectangle, its controls their places, sizes and fonts at the new DPI, and its
// pictures their size; moved back, it is as it was.
TEST_F(ToolkitTest, WindowMovedToAMonitorOfAnotherScaleIsScaledAgain) {
  constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  const HWND window = WindowHandle(kTestWindow);
  const HWND edit = ControlHandle(kTestWindow, kEdit);
  const HWND box = ControlHandle(kTestWindow, kBox);
  const auto red = testing::SolidBmp(20, 30, RGB(255, 0, 0));
  SetPicture(kTestWindow, kBox, ByteBuffer(red.begin(), red.end()));
  RECT before;
  GetWindowRect(window, &before);
  const LOGFONTW font_before = FontOf(edit);

  RECT suggested{100, 50, 550, 350};
  SendMessageW(window, kDpiChanged, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT now;
  GetWindowRect(window, &now);
  EXPECT_TRUE(EqualRect(&now, &suggested));
  const struct {
    int id;
    RECT expected;
  } places[] = {
      {kLabel, {8, 8, 68, 38}},         // 5, 5, 40 x 20 in the box
      {kEdit, {15, 195, 165, 225}},     // 10, 130, 100 x 20
      {kButton, {225, 195, 315, 231}},  // 150, 130, 60 x 24
      {kFitBox, {225, 15, 375, 165}},   // 150, 10, 100 x 100
  };
  for (const auto& place : places) {
    const RECT shown = PlaceInParent(ControlHandle(kTestWindow, place.id));
    EXPECT_TRUE(EqualRect(&shown, &place.expected))
        << place.id << ": " << shown.left << ", " << shown.top << " to " << shown.right << ", "
        << shown.bottom;
  }
  EXPECT_EQ(FontOf(edit).lfHeight, MulDiv(font_before.lfHeight, 144, 96));
  {
    const Printed printed(box);
    EXPECT_EQ(printed.At(29, 44), RGB(255, 0, 0));  // 20 x 30 became 30 x 45
    EXPECT_EQ(printed.At(30, 5), kBoxColour);
    EXPECT_EQ(printed.At(5, 45), kBoxColour);
  }

  SendMessageW(window, kDpiChanged, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&before));
  GetWindowRect(window, &now);
  EXPECT_TRUE(EqualRect(&now, &before));
  const RECT edit_place = PlaceInParent(edit);
  const RECT designed{10, 130, 110, 150};
  EXPECT_TRUE(EqualRect(&edit_place, &designed));
  EXPECT_EQ(FontOf(edit).lfHeight, font_before.lfHeight);
  const Printed printed(box);
  EXPECT_EQ(printed.At(19, 29), RGB(255, 0, 0));
  EXPECT_EQ(printed.At(20, 5), kBoxColour);
}

// Before a move to a monitor of another scale, Windows 10 asks the window its size there
// (WM_GETDPISCALEDSIZE): the design's client area scaled, in the frame the system draws at that
// DPI, which does not scale linearly.
TEST_F(ToolkitTest, WindowGivesItsDesignSizeAtTheDpiItIsAskedFor) {
  constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust_for_dpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
  ASSERT_TRUE(OpenWindow(kTestWindow, false));
  const HWND window = WindowHandle(kTestWindow);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT frame96{0, 0, 0, 0};
  AdjustWindowRectEx(&frame96, style, FALSE, 0);
  const int client_width = kTestWindow.outer_size.width - (frame96.right - frame96.left);
  const int client_height = kTestWindow.outer_size.height - (frame96.bottom - frame96.top);
  for (const int dpi : {96, 120, 144, 192}) {
    SIZE size{1, 1};  // what the system would have made of it
    EXPECT_TRUE(SendMessageW(window, kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)))
        << dpi;
    if (!adjust_for_dpi) {  // no frame per DPI to compare with (Wine before 4.x)
      EXPECT_GT(size.cx, 1) << dpi;
      continue;
    }
    RECT outer{0, 0, MulDiv(client_width, dpi, 96), MulDiv(client_height, dpi, 96)};
    ASSERT_TRUE(adjust_for_dpi(&outer, style, FALSE, 0, dpi));
    EXPECT_EQ(size.cx, outer.right - outer.left) << dpi;
    EXPECT_EQ(size.cy, outer.bottom - outer.top) << dpi;
    if (dpi == 96) {
      EXPECT_EQ(size.cx, kTestWindow.outer_size.width);
      EXPECT_EQ(size.cy, kTestWindow.outer_size.height);
    }
  }
  SIZE untouched{7, 7};
  EXPECT_FALSE(SendMessageW(window, kGetDpiScaledSize, 0, reinterpret_cast<LPARAM>(&untouched)));
  EXPECT_EQ(untouched.cx, 7);
}

// Away from 96 DPI the window draws its background from a scaled copy: a picture set after that
// copy was made, from bytes or carried (then decoded at the next paint), must replace it.
TEST_F(ToolkitTest, BackgroundSetAfterItsScaledCopyWasDrawnIsDrawnAtThatScale) {
  constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED
  ASSERT_TRUE(OpenWindow(kCarriedWindow, false));
  const HWND window = WindowHandle(kCarriedWindow);
  RECT suggested{100, 50, 400, 200};
  SendMessageW(window, kDpiChanged, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(Printed(window).At(100, 50), RGB(255, 0, 255));  // the scaled copy is made

  const auto red = testing::SolidBmp(4, 4, RGB(255, 0, 0));
  SetBackgroundPicture(kCarriedWindow, ByteBuffer(red.begin(), red.end()));
  EXPECT_EQ(Printed(window).At(100, 50), RGB(255, 0, 0));
  SetBackgroundPicture(kCarriedWindow, kMagenta);
  EXPECT_EQ(Printed(window).At(100, 50), RGB(255, 0, 255));
}

// The declaration comes before the libraries are preloaded at start, so it must load none itself.
TEST_F(ToolkitTest, DeclaringDpiAwarenessLoadsNoLibrary) {
  const auto modules = [] {
    std::vector<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return names;
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
      names.emplace_back(entry.szModule);
    CloseHandle(snapshot);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = modules();
  ASSERT_FALSE(before.empty());
  DeclareDpiAwareness();
  EXPECT_EQ(modules(), before);
}

}  // namespace
}  // namespace toolkit
