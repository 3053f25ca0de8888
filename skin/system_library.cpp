#include "skin/system_library.h"

namespace skin {

HMODULE LoadSystemLibrary(const wchar_t* name) {
  // Windows 8 and later, and Vista and 7 with their loader update, which brought AddDllDirectory
  // together with the search flags of LoadLibraryExW.
  if (GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory")) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  wchar_t path[MAX_PATH + 1];
  const UINT folder = GetSystemDirectoryW(path, MAX_PATH + 1);
  if (folder == 0 || folder > MAX_PATH) return nullptr;
  const int length = lstrlenW(name);
  if (folder + 1 + length > MAX_PATH) return nullptr;
  path[folder] = L'\\';
  lstrcpyW(path + folder + 1, name);
  // A full path with the altered search: the library's own imports come from its folder first.
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace skin
