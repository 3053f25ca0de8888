// Sets up the shell state as the program does, opens a window, then fails: with a second argument
// "bind" by binding the skin engine (the program-folder jedata.dll lacks SkinH_AttachEx), with
// "alloc" by asking for more memory than there is, with "typeahead" the same with a key and a
// request of its own queued for its window. With "request" it makes a request, which the
// program-folder wininet.dll, lacking every entry, must not stand in for, and returns 3. Writes to
// the file named by its first argument which of its routines ran, and whatever reached its window.
#include <windows.h>

#include <cstdio>
#include <string>

#include "http/internet.h"
#include "platform/fatal_error.h"
#include "platform/library_table.h"
#include "platform/shell_state.h"

namespace {

std::string g_marker;

// More than the address space holds; read at run time, so that no compiler refuses it.
volatile std::size_t g_too_much = static_cast<std::size_t>(-1) / 2;

void Mark(const char* what) {
  if (FILE* f = std::fopen(g_marker.c_str(), "ab")) {
    std::fputs(what, f);
    std::fclose(f);
  }
}

LRESULT CALLBACK ProbeWindow(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN) Mark("key\n");
  if (message == WM_APP) Mark("request\n");
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_marker = argv[1];
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  folder.resize(folder.rfind(L'\\'));
  SetProgramFolder(folder);
  SetExitRoutine([] { Mark("exit routine\n"); });
  SetCleanupRoutine([] {
    Mark("cleanup\n");
    FreeBoundLibraries();
  });
  InstallFatalErrorBox();
  // A window of the program that is open when the end comes.
  WNDCLASSA probe_class = {};
  probe_class.lpfnWndProc = ProbeWindow;
  probe_class.lpszClassName = "FatalProbe";
  RegisterClassA(&probe_class);
  const HWND window =
      CreateWindowExA(0, "FatalProbe", "fatal probe window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                      200, 100, nullptr, nullptr, nullptr, nullptr);
  const std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "typeahead") {
    PostMessageA(window, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(window, WM_APP, 0, 0);
  }
  if (mode == "alloc" || mode == "typeahead") {
    char* volatile block = new char[g_too_much];
    delete[] block;
  } else if (mode == "bind") {
    CallSkinAttach("", "");
  } else {
    HttpGetText("http://127.0.0.1:1/");
  }
  Mark("returned\n");
  return 3;
}
