#include "app/platform/system_library.h"

#include <string>

namespace {

// Windows 8 and later, and Windows 7 and Vista with their loader update (KB2533623), which also
// brings AddDllDirectory: the documented way to tell whether LoadLibraryExW takes the flags.
bool HasSearchFlags() {
  static const bool has = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory");
  return has;
}

std::wstring SystemFolderPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  return path + name;
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HasSearchFlags()) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const std::wstring path = SystemFolderPath(name);
  if (path.empty()) return nullptr;
  // A full path with the altered search: the library's own imports come from its folder first.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void ProtectLibrarySearch() {}
