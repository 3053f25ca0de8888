// Stands in for the browser in the planting test's prefix: appends the folder it was started in
// and the address it is asked to open to the file named first, one line each start, and opens
// nothing.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  wchar_t folder[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return 1;
  HANDLE log = CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 1;
  char line[4 * 2 * MAX_PATH];
  const int written =
      WideCharToMultiByte(CP_UTF8, 0, folder, -1, line, sizeof line, nullptr, nullptr);
  int size = written > 0 ? written - 1 : 0;
  line[size++] = '\t';
  const int address =
      WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, line + size,
                          static_cast<int>(sizeof line) - size - 2, nullptr, nullptr);
  size += address > 0 ? address - 1 : 0;
  line[size++] = '\n';
  DWORD done = 0;
  WriteFile(log, line, static_cast<DWORD>(size), &done, nullptr);
  CloseHandle(log);
  return 0;
}
