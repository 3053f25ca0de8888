#include "app/toolkit/fonts.h"

#include "app/toolkit/dpi.h"
#include "app/toolkit/geometry.h"
#include "platform/wide_text.h"

namespace toolkit {

LOGFONTW DesignFont(const FontDesign& design, int dpi) {
  LOGFONTW font{};
  font.lfHeight = ScaleToDpi(design.height, dpi);
  font.lfWidth = ScaleToDpi(design.width, dpi);
  font.lfEscapement = design.escapement;
  font.lfOrientation = design.orientation;
  font.lfWeight = design.weight;
  font.lfItalic = design.italic;
  font.lfUnderline = design.underline;
  font.lfStrikeOut = design.strike_out;
  font.lfCharSet = design.charset;
  font.lfOutPrecision = design.out_precision;
  font.lfClipPrecision = design.clip_precision;
  font.lfQuality = design.quality;
  font.lfPitchAndFamily = design.pitch_and_family;
  if (design.face) lstrcpynW(font.lfFaceName, WideFromText(design.face).c_str(), LF_FACESIZE);
  return font;
}

LOGFONTW DefaultGuiFont(int dpi, bool* is_stock) {
  constexpr int kChinesePoints = 9;
  constexpr int kPointsPerInch = 72;
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  bool stock = true;
  if (font.lfCharSet != GB2312_CHARSET) {
    font.lfCharSet = GB2312_CHARSET;
    font.lfHeight = -MulDiv(kChinesePoints, dpi, kPointsPerInch);
    stock = false;
  } else if (const int system = SystemDpi(); dpi != system) {
    // The stock font is made for the system's DPI; a monitor of another scale wants it scaled.
    font.lfHeight = MulDiv(font.lfHeight, dpi, system);
    stock = false;
  }
  if (is_stock) *is_stock = stock;
  return font;
}

}  // namespace toolkit
