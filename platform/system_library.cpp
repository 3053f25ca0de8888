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
  std::wstring path = SystemFolder();
  if (path.empty()) return path;
  return path + L'\\' + name;
}

// What the system loads by bare name on a program's behalf, where nothing can tell it to keep to
// the system folder (Windows XP, and Vista and 7 without their loader update). Loaded from there at
// start and kept, so that a later load by that name finds it loaded and takes it; loaded by full
// path, each brings its own imports from there too. A name the system protects itself on a version
// (a KnownDLL) is harmless to load again; one that a system lacks is not loaded. Sources:
// Microsoft's "Dynamic-Link Library Security" (preloading), the preload lists of 7-Zip and NSIS
// with the call chains their authors traced, and Wine's +loaddll trace of a run.
constexpr const wchar_t* kLoadedByNameOnOurBehalf[] = {
    L"uxtheme.dll",        // XP, Vista, 7: the theme hooks of every window; OLE's own window
    L"comctl32.dll",       // XP, Vista, 7: the common controls (5.82 without a manifest)
    L"dwmapi.dll",         // Vista, 7: what uxtheme loads
    L"imm32.dll",          // XP, Vista: input methods (a KnownDLL from 7 on)
    L"msctf.dll",          // XP, Vista: text services (a KnownDLL from 7 on)
    L"cryptbase.dll",      // 7: OleInitialize's UuidCreate, through RPC's random numbers
    L"clbcatq.dll",        // XP: COM's class catalog at the first object made (KnownDLL from Vista)
    L"windowscodecs.dll",  // Vista, 7: OLE's picture decoding
    L"propsys.dll",        // Vista, 7: the same; the shell's property reads
    L"version.dll",        // XP, Vista, 7: file versions the shell checks
    L"oleacc.dll",         // XP, Vista, 7: Active Accessibility, also loaded by the shell (Vista)
    L"userenv.dll",        // Vista, 7: the shell's user profile folder, on the link's start
    L"apphelp.dll",        // Vista, 7: the shell's compatibility check before it starts a program
    L"ntmarta.dll",        // 7: the access checks of the shell's start of the browser
    L"explorerframe.dll",  // Vista, 7: what the shell loads to open the link (Wine's trace)
    L"setupapi.dll",       // XP: the shell's drive helper (a KnownDLL from Vista on)
    L"ws2_32.dll",         // XP, Vista: WinINet's sockets (a KnownDLL from 7 on)
    L"mpr.dll",            // XP, Vista, 7: WinINet
    L"sensapi.dll",        // XP, Vista, 7: WinINet's connection state
    L"rasapi32.dll",       // XP, Vista, 7: WinINet's dial-up check, with what it loads
    L"rasman.dll",         // XP, Vista, 7: the same
    L"rtutils.dll",        // XP, Vista, 7: the same
    L"tapi32.dll",         // XP, Vista, 7: the same
    L"secur32.dll",        // XP, Vista, 7: WinINet's authentication and secure channel
};

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HasSearchFlags()) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return LoadSystemLibraryByPath(name);
}

HMODULE LoadLibraryAtPath(const wchar_t* path) {
  if (HasSearchFlags()) return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring path(folder, length);
  if (path.back() == L'\\') path.pop_back();
  return path;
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
