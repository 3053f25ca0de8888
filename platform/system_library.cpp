#include "platform/system_library.h"

#include <string>

namespace {

// Windows 8 and later, and Vista and 7 with their loader update (KB2533623), which brought
// SetDefaultDllDirectories and AddDllDirectory together with the search flags of LoadLibraryExW.
FARPROC Kernel32Entry(const char* name) {
  return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
}

bool HasSearchFlags() {
  static const bool has = Kernel32Entry("AddDllDirectory") != nullptr;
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

// What the system loads by bare name on a program's behalf, where nothing can tell it to keep to
// the system folder (Windows XP, and Vista and 7 without their loader update). Loaded from there at
// start and kept, so that a later load by that name finds it loaded and takes it. Libraries those
// systems protect themselves (KnownDLLs) are left out; one that a system lacks is not loaded.
constexpr const wchar_t* kLoadedByNameOnOurBehalf[] = {
    L"uxtheme.dll",        // the theme hooks of every window
    L"imm32.dll",          // input methods (a KnownDLL from Windows 7 on)
    L"msctf.dll",          // text services (a KnownDLL from Windows 7 on)
    L"windowscodecs.dll",  // OLE's picture decoding, Vista and 7
    L"propsys.dll",        // the same
    L"ws2_32.dll",         // WinINet's sockets (a KnownDLL from Windows 7 on)
    L"mpr.dll",            // WinINet
    L"sensapi.dll",        // WinINet's connection state
    L"rasapi32.dll",       // WinINet's dial-up check, with what it loads
    L"rasman.dll",        L"rtutils.dll", L"tapi32.dll",
    L"secur32.dll",  // WinINet's authentication and secure channel
};

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HasSearchFlags()) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return LoadSystemLibraryByPath(name);
}

HMODULE LoadSystemLibraryByPath(const wchar_t* name) {
  const std::wstring path = SystemFolderPath(name);
  if (path.empty()) return nullptr;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void ProtectLibrarySearch() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto set_default_directories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(Kernel32Entry("SetDefaultDllDirectories")));
  const bool system_folder_only =
      set_default_directories && set_default_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryW(L"");  // the current folder leaves the search (Windows XP SP1 and later)
  if (system_folder_only) return;
  for (const wchar_t* name : kLoadedByNameOnOurBehalf)
    LoadSystemLibraryByPath(name);  // kept for the run
}
