#include "platform/fatal_error.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/shell_state.h"
#include "platform/wide_text.h"
#include "text/fatal.h"

namespace {

void ShowBoxAndEnd(std::string_view message, int code) { FatalError(message, code); }

constexpr char kCaption[] = "错误";

bool g_ending = false;

BOOL CALLBACK DisableWindow(HWND window, LPARAM) {
  EnableWindow(window, FALSE);
  return TRUE;
}

// The box's loop dispatches whatever is queued for the thread: keys typed ahead while the program
// was busy, its own posted requests. None of it may reach the program's windows, whose state is the
// one that failed; they are only painted.
LRESULT CALLBACK KeepFromWindowsBehind(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* message = reinterpret_cast<const MSG*>(lparam);
  if (code >= 0 && message->hwnd && message->message != WM_PAINT &&
      !IsWindowEnabled(GetAncestor(message->hwnd, GA_ROOT))) {
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

std::size_t FormatFatalErrorText(char* out, std::size_t size, std::string_view message, int code) {
  if (size == 0) return 0;
  std::size_t used = 0;
  const auto append = [&](std::string_view piece) {
    const std::size_t n = std::min(piece.size(), size - 1 - used);
    for (std::size_t i = 0; i < n; ++i) out[used + i] = piece[i];
    used += n;
  };
  append("运行时出错!\r\n\r\n");
  if (code != 0) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", code);
    append("错误代码：");
    append(number);
    append("\r\n\r\n");
  }
  if (!message.empty()) {
    append("错误信息：");
    append(message);
    append("\r\n");
  }
  out[used] = '\0';
  return used;
}

void FatalError(std::string_view message, int code) {
  // A failure while ending (memory, say, in the cleanup) must not show a second box.
  if (g_ending) ExitProcess(static_cast<UINT>(-1));
  g_ending = true;
  // No allocation here: this also runs when memory has run out.
  static char text[4096];
  FormatFatalErrorText(text, sizeof text, message, code);
  // The box has no owner, yet no window of the program may take input meanwhile and run on in the
  // state that ends it.
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, 0);
  SetWindowsHookExA(WH_MSGFILTER, KeepFromWindowsBehind, nullptr, GetCurrentThreadId());
  static wchar_t wide_text[sizeof text];
  static wchar_t wide_caption[16];
  if (WideFromTextInto(text, wide_text, std::size(wide_text)) &&
      WideFromTextInto(kCaption, wide_caption, std::size(wide_caption))) {
    MessageBoxW(nullptr, wide_text, wide_caption, MB_ICONHAND);
  } else {
    MessageBoxA(nullptr, text, kCaption, MB_ICONHAND);
  }
  ClearExitRoutine();
  RunCleanupRoutine();
  ExitProcess(static_cast<UINT>(-1));
}

void InstallFatalErrorBox() { SetFatalHandler(ShowBoxAndEnd); }
