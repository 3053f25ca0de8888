// The program: start-up, the message loop and the cleanup around the main window.
#include <float.h>
#include <ole2.h>
#include <windows.h>

#include <string>

#include "app/toolkit/dpi.h"
#include "app/toolkit/event_loop.h"
#include "app/toolkit/toolkit.h"
#include "http/internet.h"
#include "lookup/lookup.h"
#include "platform/fatal_error.h"
#include "platform/library_table.h"
#include "platform/shell_state.h"
#include "platform/system_library.h"
#include "shell/apply_skin.h"
#include "shell/program_folder.h"
#include "ui/details_window.h"
#include "ui/error_window.h"
#include "ui/main_window.h"

namespace {

constexpr char kIconGroup[] = "DEFAULT_ICON";

// Wide: a folder whose name the system's code page cannot spell (a Chinese user name on an English
// Windows) comes back from the ANSI entry point with question marks, naming no folder at all.
std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: ask again with more room
  }
}

// WinINet is loaded by the library table at the first lookup's first call. Loaded ahead while the
// user types the serial, it is already there then, and the first lookup does not wait for it; the
// table's own load takes another reference, given back in the cleanup as this one is.
HMODULE g_internet_ahead = nullptr;
bool g_internet_asked = false;

bool LoadInternetAhead() {
  if (!g_internet_asked) {
    g_internet_asked = true;
    g_internet_ahead = LoadSystemLibrary(L"wininet.dll");
  }
  return false;
}

// Also what FatalError runs, by then with the exit routine dropped.
void Cleanup() {
  toolkit::DiscardToolkitState();
  RunExitRoutine();
  CloseDownloadSession();  // while WinINet is still loaded
  FreeBoundLibraries();
  if (g_internet_ahead) FreeLibrary(g_internet_ahead);
  g_internet_ahead = nullptr;
  OleUninitialize();
}

void ResetFloatingPoint() {
  _fpreset();
  _controlfp(_RC_NEAR | _MCW_EM, _MCW_RC | _MCW_EM);  // round to nearest, every exception masked
}

int RunMessageLoop() {
  int quit_code = 0;
  if (!toolkit::AnyWindowOpen()) return quit_code;
  while (toolkit::PumpOneMessage(&quit_code)) {
  }
  return quit_code;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // First of all: every allocation from here on may fail, and must end in the box.
  SetCleanupRoutine(Cleanup);
  InstallFatalErrorBox();
  // Before any window, and before the libraries preloaded below initialise: the windows are drawn
  // at the screen's DPI, not stretched by the system. It loads nothing (user32's entries only).
  toolkit::DeclareDpiAwareness();
  // Before anything is loaded by name: nothing lying beside the program may run inside it.
  ProtectLibrarySearch();
  OleInitialize(nullptr);
  const std::wstring executable = ExecutablePath();
  const std::wstring folder(SplitProgramPath(executable).folder);
  SetProgramFolder(folder);
  // A program in a drive's root has the folder "C:", which alone would name the drive's current
  // folder.
  SetCurrentDirectoryW((folder.size() == 2 && folder[1] == L':' ? folder + L"\\" : folder).c_str());
  toolkit::PrepareToolkit(instance, kIconGroup);

  ResetFloatingPoint();
  SetExitRoutine(ReleaseLookupResult);
  ApplySkin();
  if (!toolkit::OpenWindow(ui::MainWindow, false)) FatalError("载入启动窗口失败", 0);
  // While the user types the serial, the windows a lookup opens get their pictures and fonts ready.
  toolkit::PrepareInIdleTime(ui::DetailsWindow);
  toolkit::PrepareInIdleTime(ui::ErrorWindow);
  toolkit::AddIdleCallback(LoadInternetAhead);

  toolkit::SetLoopRunning(true);
  const int exit_code = RunMessageLoop();
  Cleanup();
  return exit_code;
}
