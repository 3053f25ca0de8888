// Pictures of windows as the screen shows them, and what the display-scale test measures on them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skin_test {

// 24-bit colour, top row first, COLORREF-ordered values (0x00BBGGRR).
struct Image {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;

  COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  Image Rows(int top, int bottom) const;  // the rows [top, bottom)
};

// The whole window, frame included, as it is on the screen now.
Image CaptureWindow(HWND window);
// What DrawTextW draws with the font on a plain background, in a box of the given size.
Image DrawnText(const wchar_t* text, HFONT font, COLORREF ink, COLORREF background, SIZE box,
                UINT format);

// Uncompressed 24-bit BMP files, so that a person can look at what the test saw.
bool SaveBmp(const Image& image, const std::string& path);
bool LoadBmp(const std::string& path, Image* image);

// Enlarged (or reduced) to the given size, each pixel interpolated from its four neighbours.
Image Resized(const Image& image, int width, int height);
// Each pixel the mean of the square of the given radius around it.
Image Blurred(const Image& image, int radius);
// Normalised cross-correlation of two pictures of one size over the three channels together:
// 1 for the same picture (or one that differs only in brightness and contrast), about 0 for
// unrelated ones.
double CrossCorrelation(const Image& a, const Image& b);

// The smallest rectangle holding every pixel that differs from the background; empty if none.
RECT InkBox(const Image& image, RECT area, COLORREF background);
// How many pixels of the colour follow one another from (x, y) in the step's direction.
int RunLength(const Image& image, int x, int y, int step_x, int step_y, COLORREF colour);

}  // namespace skin_test
