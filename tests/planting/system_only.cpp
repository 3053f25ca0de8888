// A program that imports only libraries every supported Windows loads from the system folder
// whatever lies beside it (kernel32, user32, gdi32, advapi32, ole32, oleaut32, shell32, msvcrt),
// and ends at once. What the loader brings in for it comes with the system's own libraries; a
// library the real program loads beyond that is one a planted copy could stand in for.
#include <ole2.h>
#include <shellapi.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // One entry of each, so that each stays in the import table.
  const void* volatile keep[] = {
      reinterpret_cast<const void*>(&GetStockObject), reinterpret_cast<const void*>(&MessageBeep),
      reinterpret_cast<const void*>(&RegCloseKey),    reinterpret_cast<const void*>(&CoTaskMemFree),
      reinterpret_cast<const void*>(&SysFreeString),  reinterpret_cast<const void*>(&ShellExecuteW),
  };
  return keep[0] ? 0 : 1;
}
