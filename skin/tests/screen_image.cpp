/*
 * Captures what the screen shows of a window, and what DrawTextW draws, into Image values by way
 * of a 32-bit top-down DIB section. It stores and reads those pictures as 24-bit BMP files and
 * gives the scale test its measures: bilinear resizing, box blurring, normalised
 * cross-correlation, ink bounds and colour runs. Canvas owns the memory DC and bitmap for the
 * length of one capture, and its Read turns the section's BGRX words into COLORREF order. Images
 * stay top row first in memory; only the BMP writer and reader flip rows, because the file stores
 * them bottom-up.
 */
#include "skin/tests/screen_image.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace skin_test {
namespace {

// A top-down 32-bit DIB section, whose bits are BGRX.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;

  Canvas(HDC compatible, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so bits[y * width + x] is the same pixel as
    // Image::at(x, y) and Read can copy in one pass.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    dc = CreateCompatibleDC(compatible);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<uint32_t*>(memory);
    // Selecting the bitmap is what makes BitBlt and DrawTextW draw into bits; the previous object
    // is kept so the destructor can put it back before deleting the bitmap.
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // A copy would delete the same DC and bitmap a second time, so copying is disabled.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Image Read(int width, int height) const {
    // GDI may batch drawing calls, so they are flushed before the bits are read.
    GdiFlush();
    Image image{width, height, std::vector<COLORREF>(static_cast<size_t>(width) * height)};
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      uint32_t bgrx = bits[i];
      // The section word holds blue in its low byte and red in bits 16 to 23, while RGB puts red
      // lowest: 0x00FF8000 (red FF, green 80, blue 00) becomes 0x000080FF.
      image.pixels[i] = RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
    }
    return image;
  }
};

// Channel 0 is red, 1 green and 2 blue, because COLORREF holds red in its lowest byte; the result
// is a double for the arithmetic below.
double Channel(COLORREF colour, int channel) { return (colour >> (8 * channel)) & 0xFF; }

}  // namespace

// The rows are one contiguous stretch of pixels, so they are copied in one call; this needs 0 <=
// top <= bottom <= height.
Image Image::Rows(int top, int bottom) const {
  Image rows{width, bottom - top, {}};
  rows.pixels.assign(pixels.begin() + static_cast<ptrdiff_t>(top) * width,
                     pixels.begin() + static_cast<ptrdiff_t>(bottom) * width);
  return rows;
}

Image CaptureWindow(HWND window) {
  RECT outer;
  GetWindowRect(window, &outer);
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // The window DC covers the frame as well, so (0, 0) in the picture is the window's outer
  // top-left corner, the same origin Measure uses for client_origin.
  HDC source = GetWindowDC(window);
  Canvas canvas(source, width, height);
  BitBlt(canvas.dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
  return canvas.Read(width, height);
}

Image DrawnText(const wchar_t* text, HFONT font, COLORREF ink, COLORREF background, SIZE box,
                UINT format) {
  HDC screen = GetDC(nullptr);
  Canvas canvas(screen, box.cx, box.cy);
  ReleaseDC(nullptr, screen);
  RECT area = {0, 0, box.cx, box.cy};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(canvas.dc, &area, brush);
  DeleteObject(brush);
  HGDIOBJ old_font = SelectObject(canvas.dc, font);
  // Glyph cells are not filled, so every pixel the text does not touch keeps the exact background
  // from FillRect, which InkBox depends on.
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, ink);
  DrawTextW(canvas.dc, text, -1, &area, format);
  // The previous font is put back before the canvas DC is deleted; the caller keeps ownership of
  // font and deletes it.
  SelectObject(canvas.dc, old_font);
  return canvas.Read(box.cx, box.cy);
}

bool SaveBmp(const Image& image, const std::string& path) {
  // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, stored as 16.
  const int row_bytes = (image.width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + row_bytes * image.height;
  info.biSize = sizeof(info);
  info.biWidth = image.width;
  info.biHeight = image.height;  // bottom-up, as every viewer reads it
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  std::vector<uint8_t> row(row_bytes);
  // With a positive height the first stored row is the bottom one, so rows are written from the
  // last image row upwards.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      COLORREF c = image.at(x, y);
      row[3 * x] = GetBValue(c), row[3 * x + 1] = GetGValue(c), row[3 * x + 2] = GetRValue(c);
    }
    out.write(reinterpret_cast<const char*>(row.data()), row_bytes);
  }
  return static_cast<bool>(out);
}

bool LoadBmp(const std::string& path, Image* image) {
  std::ifstream in(path, std::ios::binary);
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  in.read(reinterpret_cast<char*>(&file), sizeof(file));
  in.read(reinterpret_cast<char*>(&info), sizeof(info));
  // Only 24-bit bottom-up files, the layout SaveBmp writes, are accepted; anything else returns
  // false and leaves *image untouched.
  if (!in || file.bfType != 0x4D42 || info.biBitCount != 24 || info.biHeight <= 0) return false;
  const int row_bytes = (info.biWidth * 3 + 3) & ~3;
  *image = {info.biWidth, info.biHeight,
            std::vector<COLORREF>(static_cast<size_t>(info.biWidth) * info.biHeight)};
  // The pixels start at bfOffBits, which is read from the file rather than taken to be the header
  // size.
  in.seekg(file.bfOffBits);
  std::vector<uint8_t> row(row_bytes);
  for (int y = image->height - 1; y >= 0; --y) {
    in.read(reinterpret_cast<char*>(row.data()), row_bytes);
    for (int x = 0; x < image->width; ++x) {
      image->pixels[static_cast<size_t>(y) * image->width + x] =
          RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
  }
  // A file that ends early leaves the stream failed, so the result is false even though *image has
  // been resized and partly filled.
  return static_cast<bool>(in);
}

Image Resized(const Image& image, int width, int height) {
  Image out{width, height, std::vector<COLORREF>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    // Pixel centres onto pixel centres.
    double sy = std::clamp((y + 0.5) * image.height / height - 0.5, 0.0, image.height - 1.0);
    // At the last row or column y1 or x1 repeats y0 or x0, so the neighbour always exists; the
    // weight fy or fx is then 0.
    int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, image.height - 1);
    double fy = sy - y0;
    for (int x = 0; x < width; ++x) {
      double sx = std::clamp((x + 0.5) * image.width / width - 0.5, 0.0, image.width - 1.0);
      int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, image.width - 1);
      double fx = sx - x0;
      int channels[3];
      for (int c = 0; c < 3; ++c) {
        double top = Channel(image.at(x0, y0), c) * (1 - fx) + Channel(image.at(x1, y0), c) * fx;
        double bottom = Channel(image.at(x0, y1), c) * (1 - fx) + Channel(image.at(x1, y1), c) * fx;
        // The four weights add up to 1, so the rounded value stays within 0 to 255.
        channels[c] = static_cast<int>(std::lround(top * (1 - fy) + bottom * fy));
      }
      out.pixels[static_cast<size_t>(y) * width + x] = RGB(channels[0], channels[1], channels[2]);
    }
  }
  return out;
}

Image Blurred(const Image& image, int radius) {
  // The means are read from the input and written to a copy, so no pixel is averaged with
  // neighbours that have already been blurred.
  Image out = image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double sum[3] = {0, 0, 0};
      int n = 0;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          // Positions beyond the edge are clamped, which counts the edge pixel again; n is
          // therefore always (2 * radius + 1) squared, 9 for radius 1, and radius 0 leaves the
          // picture unchanged.
          int xx = std::clamp(x + dx, 0, image.width - 1),
              yy = std::clamp(y + dy, 0, image.height - 1);
          for (int c = 0; c < 3; ++c) sum[c] += Channel(image.at(xx, yy), c);
          ++n;
        }
      }
      out.pixels[static_cast<size_t>(y) * image.width + x] =
          RGB(std::lround(sum[0] / n), std::lround(sum[1] / n), std::lround(sum[2] / n));
    }
  }
  return out;
}

double CrossCorrelation(const Image& a, const Image& b) {
  // Pictures of different sizes, or empty ones, score 0, the same as unrelated pictures.
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
  const double count = 3.0 * a.pixels.size();
  double sum_a = 0, sum_b = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) sum_a += Channel(a.pixels[i], c), sum_b += Channel(b.pixels[i], c);
  }
  // One mean is taken over all three channels together rather than one mean per channel.
  const double mean_a = sum_a / count, mean_b = sum_b / count;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      double da = Channel(a.pixels[i], c) - mean_a, db = Channel(b.pixels[i], c) - mean_b;
      ab += da * db, aa += da * da, bb += db * db;
    }
  }
  // A picture of a single colour has aa or bb equal to 0, and the result is 0 rather than a
  // division by zero, even when both pictures are that same colour.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

RECT InkBox(const Image& image, RECT area, COLORREF background) {
  // The box starts inverted, so the first pixel that differs from the background sets all four
  // sides; if no pixel differs, right stays at or below left and an all-zero RECT is returned.
  RECT box = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (image.at(x, y) == background) continue;
      box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x + 1);
      box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box.right > box.left ? box : RECT{};
}

// A start outside the image, or a start of another colour, gives 0. The comparison is exact, so a
// pixel blended at an edge ends the run; negative steps walk left or up.
int RunLength(const Image& image, int x, int y, int step_x, int step_y, COLORREF colour) {
  int length = 0;
  while (x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y) == colour) {
    ++length, x += step_x, y += step_y;
  }
  return length;
}

}  // namespace skin_test
