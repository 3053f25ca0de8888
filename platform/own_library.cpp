#include "platform/own_library.h"

#include <cstring>

#include "platform/system_library.h"

namespace {

// Read access for the compare (and for the loader, whose own open asks for read and execute
// only); no FILE_SHARE_WRITE, no FILE_SHARE_DELETE: while this handle is open nobody may write,
// replace or delete the file, and a file someone already holds open for writing fails here.
HANDLE OpenDenyingWrites(const wchar_t* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool Holds(HANDLE file, OwnBytes bytes) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart != static_cast<LONGLONG>(bytes.size)) {
    return false;
  }
  unsigned char chunk[16384];
  std::size_t at = 0;
  while (at < bytes.size) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
    if (got > bytes.size - at || std::memcmp(chunk, bytes.data + at, got) != 0) return false;
    at += got;
  }
  return true;
}

}  // namespace

HANDLE HoldFileIfItHolds(const wchar_t* path, OwnBytes bytes) {
  if (!path || !*path || !bytes.data || bytes.size == 0) return INVALID_HANDLE_VALUE;
  HANDLE file = OpenDenyingWrites(path);
  if (file == INVALID_HANDLE_VALUE) return file;
  if (Holds(file, bytes)) return file;
  CloseHandle(file);
  return INVALID_HANDLE_VALUE;
}

HMODULE LoadOwnLibrary(const wchar_t* path, OwnBytes bytes) {
  HANDLE held = HoldFileIfItHolds(path, bytes);
  if (held == INVALID_HANDLE_VALUE) return nullptr;
  // The loader maps the file the handle holds; once mapped as an image it stays unwritable.
  HMODULE module = LoadLibraryAtPath(path);
  CloseHandle(held);
  return module;
}
