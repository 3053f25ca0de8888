// Pictures from bytes: the format told by the first bytes, decoded by OLE.
#pragma once

#include <windows.h>

#include <cstddef>

#include "app/toolkit/design.h"

namespace toolkit {

enum class PictureFormat { kUnknown, kBmp, kJpeg, kGif };

PictureFormat PictureFormatOf(const unsigned char* bytes, std::size_t size);

// A bitmap and its size in pixels; null for empty, unknown or undecodable bytes. The holder deletes
// the bitmap when done, unless it is shared.
struct Picture {
  HBITMAP bitmap;
  Size size;
  bool shared = false;  // a carried picture's, kept for the whole run
};
Picture DecodePicture(const unsigned char* bytes, std::size_t size);

// A picture of the program's constant data, decoded at its first use and kept for the whole run:
// a window opened again and again shows it without decoding it again.
Picture CarriedPicture(const EmbeddedFile& file);

}  // namespace toolkit
