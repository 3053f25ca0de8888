#include "skin/skin_look.h"

#include "skin/wide_text.h"

namespace skin {
namespace {

Look g_look;
HFONT g_caption_font = nullptr;

// Wide: the ANSI record spells the face in the system's code page, which may not name it.
LOGFONTW SystemCaptionFont() {
  // The record as XP knows it, without Vista's last field: every later Windows takes it too.
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
    LOGFONTW fallback = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(fallback), &fallback);
    return fallback;
  }
  return metrics.lfCaptionFont;
}

}  // namespace

void SetCurrentLook(const Look& look) {
  g_look = look;
  if (g_caption_font) DeleteObject(g_caption_font);
  g_caption_font = nullptr;
}

COLORREF ColourOf(Colour slot) {
  const Rgb& c = g_look.colours[slot];
  return RGB(c.r, c.g, c.b);
}

int MetricOf(Metric slot) { return g_look.metrics[slot]; }

HFONT CaptionFont() {
  if (!g_caption_font) {
    // A byte gives at most one UTF-16 unit, so the skin file's face always fits.
    static_assert(sizeof(g_look.title_face) <= LF_FACESIZE);
    LOGFONTW font = SystemCaptionFont();
    if (g_look.title_face[0] && WidenText(g_look.title_face, font.lfFaceName, LF_FACESIZE)) {
      font.lfCharSet = DEFAULT_CHARSET;
    }
    if (MetricOf(kTitleFontHeight) > 0) font.lfHeight = -MetricOf(kTitleFontHeight);
    font.lfWeight = MetricOf(kTitleFontWeight);
    g_caption_font = CreateFontIndirectW(&font);
  }
  return g_caption_font ? g_caption_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace skin
