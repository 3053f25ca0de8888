#include "app/toolkit/picture.h"

#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <vector>

namespace toolkit {

PictureFormat PictureFormatOf(const unsigned char* bytes, std::size_t size) {
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PictureFormat::kBmp;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return PictureFormat::kJpeg;
  if (size >= 4 && std::memcmp(bytes, "GIF8", 4) == 0) return PictureFormat::kGif;
  return PictureFormat::kUnknown;
}

namespace {

// OLE reads the picture from a stream over a moveable memory block holding a copy of the bytes.
IPicture* LoadOlePicture(const unsigned char* bytes, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  void* place = GlobalLock(block);
  if (!place) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(place, bytes, size);
  GlobalUnlock(block);

  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return nullptr;
  }
  IPicture* picture = nullptr;
  HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&picture));
  stream->Release();  // frees the block too
  return SUCCEEDED(hr) ? picture : nullptr;
}

// The common BMP (24 or 32 bits a pixel, uncompressed) becomes a DIB section straight from its
// bytes: the panel alone is close to a megabyte, which OLE would copy three times.
bool IsPlainBmp(const unsigned char* bytes, std::size_t size) {
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  if (size < sizeof file + sizeof info) return false;
  std::memcpy(&file, bytes, sizeof file);
  std::memcpy(&info, bytes + sizeof file, sizeof info);
  return info.biSize == sizeof info && info.biPlanes == 1 && info.biCompression == BI_RGB &&
         (info.biBitCount == 24 || info.biBitCount == 32) && info.biClrUsed == 0;
}

Picture DecodePlainBmp(const unsigned char* bytes, std::size_t size) {
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, bytes, sizeof file);
  std::memcpy(&info, bytes + sizeof file, sizeof info);
  const long long width = info.biWidth;
  const long long height =
      info.biHeight < 0 ? -static_cast<long long>(info.biHeight) : info.biHeight;
  if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) return {nullptr, {0, 0}};
  const long long stride = (width * info.biBitCount + 31) / 32 * 4;
  const unsigned long long pixels = static_cast<unsigned long long>(stride * height);
  if (file.bfOffBits < sizeof file + sizeof info || file.bfOffBits > size ||
      size - file.bfOffBits < pixels) {
    return {nullptr, {0, 0}};
  }
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                    DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return {nullptr, {0, 0}};
  }
  std::memcpy(bits, bytes + file.bfOffBits, pixels);
  return {bitmap, {static_cast<int>(width), static_cast<int>(height)}};
}

Picture DecodeThroughOle(const unsigned char* bytes, std::size_t size) {
  IPicture* picture = LoadOlePicture(bytes, size);
  if (!picture) return {nullptr, {0, 0}};

  Picture result{nullptr, {0, 0}};
  SHORT type = PICTYPE_UNINITIALIZED;
  OLE_HANDLE handle = 0;
  if (SUCCEEDED(picture->get_Type(&type)) && type == PICTYPE_BITMAP &&
      SUCCEEDED(picture->get_Handle(&handle)) && handle) {
    // The picture object owns its bitmap; keep a copy that outlives it.
    HBITMAP own =
        static_cast<HBITMAP>(CopyImage(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)),
                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info;
    if (own && GetObjectA(own, sizeof info, &info) == sizeof info) {
      result = {own, {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight}};
    } else if (own) {
      DeleteObject(own);
    }
  }
  picture->Release();
  return result;
}

}  // namespace

Picture DecodePicture(const unsigned char* bytes, std::size_t size) {
  if (!bytes || PictureFormatOf(bytes, size) == PictureFormat::kUnknown) return {nullptr, {0, 0}};
  return IsPlainBmp(bytes, size) ? DecodePlainBmp(bytes, size) : DecodeThroughOle(bytes, size);
}

Picture CarriedPicture(const EmbeddedFile& file) {
  // By place, as the data never moves; a constant that repeats another one's bytes shares its
  // bitmap.
  struct Decoded {
    const unsigned char* bytes;
    std::size_t size;
    Picture picture;
  };
  static std::vector<Decoded> decoded;
  const Decoded* same = nullptr;
  for (const Decoded& entry : decoded) {
    if (entry.bytes == file.bytes) return entry.picture;
    if (!same && entry.size == file.size && std::memcmp(entry.bytes, file.bytes, file.size) == 0)
      same = &entry;
  }
  Picture picture = same ? same->picture : DecodePicture(file.bytes, file.size);
  picture.shared = true;
  decoded.push_back({file.bytes, file.size, picture});
  return picture;
}

}  // namespace toolkit
