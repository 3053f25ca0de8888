// Skinned windows at the display scale the system gives (run_dpi_test.sh sets one per run). The
// 96-DPI run leaves its pictures and band height in the shared folder; a run at another scale
// holds its windows against them enlarged by dpi / 96, and its lengths against the skin file's.
//
//   dpi_test.exe --frames=FOLDER [--result=PATH]
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "skin/tests/gui_main.h"
#include "skin/tests/screen_image.h"
#include "skin/tests/test_windows.h"

namespace skin_test {
namespace {

std::string g_folder;  // shared by the runs of every scale

// A band drawn at another scale is not the 96-DPI one enlarged pixel for pixel: lengths round to
// whole pixels, the frame above the caption keeps its width, the title is hinted at its own size
// and the icon is another image. Measured under Wine at 120, 144 and 192 DPI, blurred as below:
// 0.970 to 0.996 for both windows; with the close box and its symbol at their 96-DPI sizes, as
// the engine drew them before it followed the scale, 0.817 to 0.916 for the window with the box.
constexpr double kSimilarEnough = 0.95;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// As the program does: it draws at the screen's scale itself. Bound at run time, as there.
void DeclareDpiAware() {
  using SetAware = BOOL(WINAPI*)();
  using AnyFunction = void (*)();
  auto set_aware = reinterpret_cast<SetAware>(reinterpret_cast<AnyFunction>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")));
  if (set_aware) set_aware();
}

// The caption font the system gives at the scale, as the skin file asks for it (no face or
// height of its own, its weight).
HFONT ExpectedTitleFont(int dpi, const skin::Look& look) {
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  using AnyFunction = void (*)();
  auto for_dpi = reinterpret_cast<ForDpi>(reinterpret_cast<AnyFunction>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "SystemParametersInfoForDpi")));
  struct {
    NONCLIENTMETRICSW xp;
    int padded_border_width;
  } metrics = {};
  metrics.xp.cbSize = sizeof(metrics);
  if (!for_dpi || !for_dpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
    metrics.xp.cbSize = sizeof(metrics.xp);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics.xp), &metrics.xp, 0);
  }
  LOGFONTW font = metrics.xp.lfCaptionFont;
  font.lfWeight = look.metrics[skin::kTitleFontWeight];
  return CreateFontIndirectW(&font);
}

bool SaveNumber(const std::string& path, int value) {
  std::ofstream out(path, std::ios::trunc);
  out << value << "\n";
  return static_cast<bool>(out);
}

int LoadNumber(const std::string& path) {
  std::ifstream in(path);
  int value = -1;
  in >> value;
  return value;
}

struct Shot {
  Image picture;
  Geometry geometry;
  int band_top = 0, band_bottom = 0;  // the title band: from the outer line to the client area
  std::wstring title;
};

Shot TakeShot(HWND window, int line) {
  Shot shot;
  shot.picture = CaptureWindow(window);
  shot.geometry = Measure(window);
  shot.band_top = line;
  shot.band_bottom = shot.geometry.client_origin.y;
  wchar_t title[256];
  shot.title.assign(title, GetWindowTextW(window, title, 256));
  return shot;
}

class ScaledLook : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dpi_ = ScreenDpi();
    look_ = ShippedLook();
    AttachFunction attach = LoadAttach();
    attached_ = attach && attach(SKIN_FILE_PATH, "") == skin::kAttached;
    if (!attached_) return;
    line_ = Scaled(look_.metrics[skin::kFrameLineWidth]);

    // The pointer on the close box, which then shows its size in the hover colour.
    HWND error = CreateTestWindow(Kind::kError, 16, 16, dpi_);
    SetForegroundWindow(error);
    Pump(150);
    const int width = Scaled(DesignSize(Kind::kError).cx);
    MouseMove(WindowToScreen(error, {width - Scaled(12), CaptionMiddle(error)}));
    PixelBecomes(error, {width - line_ - 1, line_}, Colour(skin::kCloseHover));
    error_ = TakeShot(error, line_);
    MouseMove({2000, 1500});
    DestroyWindow(error);

    HWND details = CreateTestWindow(Kind::kDetails, 16, 16, dpi_);
    SetForegroundWindow(details);
    Pump(150);
    PixelBecomes(details, {line_, line_}, Colour(skin::kCaptionActive));
    details_ = TakeShot(details, line_);
    DestroyWindow(details);

    controls_ = CreateTestWindow(Kind::kControls, 16, 16, dpi_);
    SetForegroundWindow(controls_);
    Pump(150);

    if (dpi_ == 96) {
      SaveBmp(error_.picture, g_folder + "/error-96.bmp");
      SaveBmp(details_.picture, g_folder + "/details-96.bmp");
      const Geometry& g = details_.geometry;
      SaveNumber(g_folder + "/caption-96.txt", g.client_origin.y - g.client_origin.x);
    } else {
      std::string suffix = "-" + std::to_string(dpi_) + ".bmp";
      SaveBmp(error_.picture, g_folder + "/error" + suffix);
      SaveBmp(details_.picture, g_folder + "/details" + suffix);
    }
  }
  static void TearDownTestSuite() {
    if (controls_) DestroyWindow(controls_);
  }
  void SetUp() override { ASSERT_TRUE(attached_) << "the skin could not be attached"; }

  static int Scaled(int pixels) { return MulDiv(pixels, dpi_, 96); }
  static double Exact(int pixels_at_96) { return pixels_at_96 * dpi_ / 96.0; }
  static COLORREF Colour(skin::Colour slot) { return ToColorRef(look_.colours[slot]); }
  // A length the engine computes is its 96-DPI length scaled and rounded to a whole pixel.
  static testing::AssertionResult IsScaled(const char* what, int measured, double exact) {
    if (std::fabs(measured - exact) < 1) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << what << ": " << measured << " px at " << dpi_ << " DPI, " << exact << " expected";
  }

  static int dpi_;
  static skin::Look look_;
  static bool attached_;
  static int line_;
  static Shot error_, details_;
  static HWND controls_;
};
int ScaledLook::dpi_ = 96;
skin::Look ScaledLook::look_;
bool ScaledLook::attached_ = false;
int ScaledLook::line_ = 0;
Shot ScaledLook::error_, ScaledLook::details_;
HWND ScaledLook::controls_ = nullptr;

TEST_F(ScaledLook, FrameLengthsFollowTheScale) {
  const Image& e = error_.picture;
  const int middle_row = e.height / 2;
  // The close box in its hover colour, measured from the window's right edge inwards.
  const COLORREF hover = Colour(skin::kCloseHover);
  // Inside the outer line as drawn, along the band's first row, which the box's symbol, centred,
  // does not reach.
  const int right =
      e.width - RunLength(e, e.width - 1, middle_row, -1, 0, Colour(skin::kFrameLineActive));
  const int box_width = RunLength(e, right - 1, error_.band_top, -1, 0, hover);
  const int box_height = RunLength(e, right - 1, error_.band_top, 0, 1, hover);
  RECT box = {right - box_width, error_.band_top, right, error_.band_bottom};
  RECT glyph = InkBox(e, box, hover);
  const int border = error_.geometry.client_origin.x;
  const double line = std::min<double>(Exact(look_.metrics[skin::kFrameLineWidth]), border);

  EXPECT_TRUE(IsScaled("outer line",
                       RunLength(e, 0, middle_row, 1, 0, Colour(skin::kFrameLineActive)), line));
  EXPECT_TRUE(
      IsScaled("close box width", box_width, Exact(look_.metrics[skin::kCaptionButtonWidth])));
  EXPECT_EQ(box_height, error_.band_bottom - error_.band_top) << "the box fills the band";
  EXPECT_TRUE(IsScaled("box symbol width", glyph.right - glyph.left,
                       Exact(look_.metrics[skin::kCaptionGlyphSize])));
  EXPECT_TRUE(IsScaled("box symbol height", glyph.bottom - glyph.top,
                       Exact(look_.metrics[skin::kCaptionGlyphSize])));

  // The caption is the system's, at its height for the scale (the frame above it may keep its
  // width), and the skin paints all of the band.
  const Geometry& g = details_.geometry;
  const int caption = g.client_origin.y - g.client_origin.x;
  const int caption_at_96 = dpi_ == 96 ? caption : LoadNumber(g_folder + "/caption-96.txt");
  ASSERT_GT(caption_at_96, 0) << "no caption height from the 96-DPI run in " << g_folder;
  EXPECT_LE(std::fabs(caption - Exact(caption_at_96)), 1.0) << "caption " << caption << " px";
  const Image& d = details_.picture;
  EXPECT_EQ(
      RunLength(d, d.width - line_ - 2, details_.band_top, 0, 1, Colour(skin::kCaptionActive)),
      details_.band_bottom - details_.band_top);
}

TEST_F(ScaledLook, OuterLineStaysSharp) {
  // Each pixel of the line in the line's colour and the band's first right after it: nothing
  // blurred across the edge.
  for (const Shot* shot : {&error_, &details_}) {
    const Image& p = shot->picture;
    const COLORREF line = Colour(skin::kFrameLineActive), band = Colour(skin::kCaptionActive);
    const int column = p.width / 2, row = (shot->band_top + shot->band_bottom) / 2;
    EXPECT_EQ(RunLength(p, column, 0, 0, 1, line), line_) << "top edge";
    EXPECT_EQ(p.at(column, line_), band) << "top edge";
    EXPECT_EQ(RunLength(p, 0, row, 1, 0, line), line_) << "left edge";
    EXPECT_EQ(p.at(line_, row), band) << "left edge";
    EXPECT_EQ(p.at(0, 0), line) << "corner";
    EXPECT_EQ(p.at(p.width - 1, p.height - 1), line) << "corner";
  }
}

TEST_F(ScaledLook, TitleIsWholeInTheCaptionFontOfTheScale) {
  ASSERT_EQ(look_.title_face[0], '\0') << "the test expects the system's caption face";
  ASSERT_EQ(look_.metrics[skin::kTitleFontHeight], 0) << "and its height";
  const Shot& d = details_;
  const COLORREF background = Colour(skin::kCaptionActive);
  RECT band = {line_, d.band_top, d.picture.width - line_, d.band_bottom};
  RECT ink = InkBox(d.picture, band, background);

  HFONT font = ExpectedTitleFont(dpi_, look_);
  Image expected = DrawnText(d.title.c_str(), font, Colour(skin::kCaptionTextActive), background,
                             {band.right - band.left, band.bottom - band.top},
                             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  DeleteObject(font);
  RECT want = InkBox(expected, {0, 0, expected.width, expected.height}, background);
  EXPECT_GT(ink.top, band.top) << "cut at the top";
  EXPECT_LT(ink.bottom, band.bottom) << "cut at the bottom";
  EXPECT_NEAR(ink.bottom - ink.top, want.bottom - want.top, 1) << "ink height";
  EXPECT_NEAR(ink.right - ink.left, want.right - want.left, 1) << "ink width: cut or another font";
  EXPECT_NEAR(ink.top - band.top, want.top, 1) << "centred in the band";
}

TEST_F(ScaledLook, TitleBandsAreTheUnscaledOnesEnlarged) {
  if (dpi_ == 96) GTEST_SKIP() << "the 96-DPI run makes the pictures the others are held against";
  struct Case {
    const char* name;
    const Shot* shot;
  };
  for (const Case& c : {Case{"error", &error_}, Case{"details", &details_}}) {
    Image at_96;
    ASSERT_TRUE(LoadBmp(g_folder + "/" + c.name + "-96.bmp", &at_96))
        << "no picture of the 96-DPI run in " << g_folder;
    // The band of the 96-DPI picture: the top rows down to its client area, in the same ratio.
    const double ratio = static_cast<double>(c.shot->band_bottom) / c.shot->picture.height;
    const int rows_at_96 = static_cast<int>(std::lround(ratio * at_96.height));
    Image enlarged = Resized(at_96.Rows(0, rows_at_96), c.shot->picture.width, c.shot->band_bottom);
    // Both blurred by one pixel of the scale, so that a length rounded the other way, or text
    // hinted at its own size, counts little, and a box or symbol of another size much.
    const int blur = (dpi_ + 48) / 96;
    double similarity = CrossCorrelation(
        Blurred(enlarged, blur), Blurred(c.shot->picture.Rows(0, c.shot->band_bottom), blur));
    std::printf("[ measure  ] %s title band at %d DPI against 96 enlarged: %.3f\n", c.name, dpi_,
                similarity);
    EXPECT_GE(similarity, kSimilarEnough) << c.name;
  }
}

TEST_F(ScaledLook, ControlBordersFollowTheScale) {
  struct Case {
    const char* name;
    int id;
    skin::Colour colour;
  };
  const Case cases[] = {
      {"push button", kFirstButton, skin::kButtonBorder},
      {"edit box, client edge", kEdgeEdit, skin::kEditBorder},
      {"edit box, thin border", kBorderEdit, skin::kEditBorder},
  };
  const double width = Exact(look_.metrics[skin::kControlBorderWidth]);
  for (const Case& c : cases) {
    HWND control = Control(controls_, c.id);
    PixelBecomes(control, {0, 0}, Colour(c.colour));
    Image p = CaptureWindow(control);
    // The border lies in the frame the system reserves, where there is one, and no wider.
    POINT origin = {0, 0};
    ClientToScreen(control, &origin);
    RECT outer;
    GetWindowRect(control, &outer);
    const int reserved = origin.x - outer.left;
    EXPECT_TRUE(IsScaled(c.name, RunLength(p, 0, p.height / 2, 1, 0, Colour(c.colour)),
                         reserved > 0 ? std::min<double>(width, reserved) : width));
  }
}

}  // namespace
}  // namespace skin_test

int main(int argc, char** argv) {
  skin_test::DeclareDpiAware();
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) skin_test::g_folder = argv[i] + 9;
  }
  return skin_test::RunGuiTests(argc, argv);
}
