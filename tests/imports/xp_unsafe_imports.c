/* What the audit must refuse: a Vista-only kernel32 function, the comctl32 subclass helpers by
   name, and an import from WinINet, which Windows looks for beside the program first. Never run;
   it only has to link. */
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include <windows.h>
/* After <windows.h>, which it needs. */
#include <commctrl.h>
#include <wininet.h>

__declspec(dllexport) ULONGLONG Uptime(void) { return GetTickCount64(); }

static LRESULT CALLBACK Pass(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
  (void)id;
  (void)data;
  return DefSubclassProc(w, m, wp, lp);
}

__declspec(dllexport) BOOL Hook(HWND window) { return SetWindowSubclass(window, Pass, 1, 0); }

__declspec(dllexport) BOOL Close(HINTERNET handle) { return InternetCloseHandle(handle); }
