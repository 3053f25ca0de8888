// The program's own copies of the skin engine and its skin file, outside the program folder: used
// only when the file holds the bytes the program carries. Such a folder (C:\Windows where Windows
// lives on another drive, a temporary folder that TMP points at a shared folder) may hold a file
// that someone else put there, and a file is input.
#pragma once

#include <windows.h>

#include <cstddef>

struct OwnBytes {
  const unsigned char* data;
  std::size_t size;
};

// A handle on the file at `path` that lets nobody write or delete it while it is open, when the
// file holds exactly `bytes`; otherwise (no such file, other bytes, a file someone holds open for
// writing) INVALID_HANDLE_VALUE. Close it when what reads the file has read it.
HANDLE HoldFileIfItHolds(const wchar_t* path, OwnBytes bytes);

// The library at `path`, loaded only when the file holds exactly `bytes`, and loaded while the
// handle that checked it is held, so that it cannot be swapped in between. Null otherwise.
HMODULE LoadOwnLibrary(const wchar_t* path, OwnBytes bytes);
