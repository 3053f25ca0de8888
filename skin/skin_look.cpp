#include "skin/skin_look.h"

#include "skin/display_scale.h"
#include "skin/wide_text.h"

namespace skin {
namespace {

struct DpiFont {
  UINT dpi = 0;
  HFONT font = nullptr;
};

Look g_look;
// One per DPI the windows are on; a window moved to a screen of yet another scale takes the
// place of the oldest, which no window is drawing with at that moment.
constexpr int kCaptionFontCount = 4;
DpiFont g_caption_fonts[kCaptionFontCount];
int g_oldest_font = 0;

LOGFONTW SystemCaptionFont(UINT dpi) {
  LOGFONTW font = {};
  if (!CaptionFontForDpi(dpi, &font)) {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  }
  return font;
}

HFONT MakeCaptionFont(UINT dpi) {
  // A byte gives at most one UTF-16 unit, so the skin file's face always fits.
  static_assert(sizeof(g_look.title_face) <= LF_FACESIZE);
  LOGFONTW font = SystemCaptionFont(dpi);
  if (g_look.title_face[0] && WidenText(g_look.title_face, font.lfFaceName, LF_FACESIZE)) {
    font.lfCharSet = DEFAULT_CHARSET;
  }
  if (MetricOf(kTitleFontHeight) > 0) font.lfHeight = -LengthOf(kTitleFontHeight, dpi);
  font.lfWeight = MetricOf(kTitleFontWeight);
  return CreateFontIndirectW(&font);
}

}  // namespace

void SetCurrentLook(const Look& look) {
  g_look = look;
  for (DpiFont& cached : g_caption_fonts) {
    if (cached.font) DeleteObject(cached.font);
    cached = {};
  }
}

COLORREF ColourOf(Colour slot) {
  const Rgb& c = g_look.colours[slot];
  return RGB(c.r, c.g, c.b);
}

int MetricOf(Metric slot) { return g_look.metrics[slot]; }

int LengthOf(Metric slot, UINT dpi) { return ScaleToDpi(MetricOf(slot), dpi); }

HFONT CaptionFont(UINT dpi) {
  for (const DpiFont& cached : g_caption_fonts) {
    if (cached.dpi == dpi && cached.font) return cached.font;
  }
  DpiFont& slot = g_caption_fonts[g_oldest_font];
  g_oldest_font = (g_oldest_font + 1) % kCaptionFontCount;
  if (slot.font) DeleteObject(slot.font);
  slot = {dpi, MakeCaptionFont(dpi)};
  return slot.font ? slot.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace skin
