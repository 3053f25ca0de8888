// A test library that the contrast tests load into the running program (another process): it makes
// SystemParametersInfoA/W(SPI_GETHIGHCONTRAST) report a contrast theme, as Windows does while one
// is on (Wine has none), and tells which pointer the program shows. Its entries are thread
// procedures, started with CreateRemoteThread; what they answer is the thread's exit code.
#include <windows.h>

#include <cstring>

#include "tests/contrast/black_theme.h"

namespace {

// Wine's user32 entries begin with `lea ecx,[esp+4]; and esp,-16`: seven bytes that run the same
// anywhere, so they are copied into a trampoline and the entry jumps to our answer instead.
constexpr unsigned char kWinePrologue[] = {0x8d, 0x4c, 0x24, 0x04, 0x83, 0xe4, 0xf0};
constexpr std::size_t kPrologue = sizeof kWinePrologue;
constexpr std::size_t kJump = 5;

volatile LONG g_theme_on = 0;

using SpiW = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);
using SpiA = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);
SpiW g_original_w = nullptr;
SpiA g_original_a = nullptr;

template <typename HighContrast>
BOOL Answer(UINT action, PVOID parameter, BOOL (*pass)(UINT, UINT, PVOID, UINT), UINT ui,
            UINT ini) {
  if (action != SPI_GETHIGHCONTRAST) return pass(action, ui, parameter, ini);
  auto* answer = static_cast<HighContrast*>(parameter);
  if (!answer || answer->cbSize != sizeof(HighContrast)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  answer->dwFlags = HCF_AVAILABLE | HCF_HOTKEYAVAILABLE | (g_theme_on ? HCF_HIGHCONTRASTON : 0);
  answer->lpszDefaultScheme = nullptr;
  return TRUE;
}

BOOL PassW(UINT action, UINT ui, PVOID parameter, UINT ini) {
  return g_original_w(action, ui, parameter, ini);
}
BOOL PassA(UINT action, UINT ui, PVOID parameter, UINT ini) {
  return g_original_a(action, ui, parameter, ini);
}

BOOL WINAPI ReportedW(UINT action, UINT ui, PVOID parameter, UINT ini) {
  return Answer<HIGHCONTRASTW>(action, parameter, PassW, ui, ini);
}
BOOL WINAPI ReportedA(UINT action, UINT ui, PVOID parameter, UINT ini) {
  return Answer<HIGHCONTRASTA>(action, parameter, PassA, ui, ini);
}

void WriteJump(unsigned char* at, const void* to) {
  at[0] = 0xE9;
  const auto distance =
      static_cast<LONG>(reinterpret_cast<const unsigned char*>(to) - (at + kJump));
  std::memcpy(at + 1, &distance, sizeof distance);
}

// The entry answers through `replacement`; the original stays callable through the trampoline.
void* Divert(const char* name, const void* replacement) {
  auto* entry = reinterpret_cast<unsigned char*>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
  if (!entry || std::memcmp(entry, kWinePrologue, kPrologue) != 0) return nullptr;
  auto* trampoline = static_cast<unsigned char*>(
      VirtualAlloc(nullptr, 64, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  if (!trampoline) return nullptr;
  std::memcpy(trampoline, entry, kPrologue);
  WriteJump(trampoline + kPrologue, entry + kPrologue);
  DWORD old = 0;
  if (!VirtualProtect(entry, kJump, PAGE_EXECUTE_READWRITE, &old)) return nullptr;
  WriteJump(entry, replacement);
  VirtualProtect(entry, kJump, old, &old);
  FlushInstructionCache(GetCurrentProcess(), entry, kJump);
  return trampoline;
}

bool Diverted() {
  static const bool diverted = [] {
    g_original_w = reinterpret_cast<SpiW>(
        Divert("SystemParametersInfoW", reinterpret_cast<const void*>(&ReportedW)));
    g_original_a = reinterpret_cast<SpiA>(
        Divert("SystemParametersInfoA", reinterpret_cast<const void*>(&ReportedA)));
    return g_original_w && g_original_a;
  }();
  return diverted;
}

}  // namespace

namespace {

using contrast_test::kBlackTheme;
constexpr int kColours = sizeof kBlackTheme / sizeof kBlackTheme[0];
INT g_indices[kColours];
COLORREF g_before[kColours];
bool g_saved = false;

// Set here: a program of Wine's reads the colours it started with, and its own changes.
void SetPalette(bool theme) {
  COLORREF colours[kColours];
  for (int i = 0; i < kColours; ++i) {
    g_indices[i] = kBlackTheme[i].index;
    if (!g_saved) g_before[i] = GetSysColor(kBlackTheme[i].index);
    colours[i] = theme ? kBlackTheme[i].colour : g_before[i];
  }
  g_saved = true;
  SetSysColors(kColours, g_indices, colours);
}

}  // namespace

// 1 once SystemParametersInfo reports the theme on and the palette is the theme's; 0 when the
// entries could not be diverted.
extern "C" __declspec(dllexport) DWORD WINAPI ThemeOn(LPVOID) {
  if (!Diverted()) return 0;
  InterlockedExchange(&g_theme_on, 1);
  SetPalette(true);
  return 1;
}

extern "C" __declspec(dllexport) DWORD WINAPI ThemeOff(LPVOID) {
  if (!Diverted()) return 0;
  InterlockedExchange(&g_theme_on, 0);
  if (g_saved) SetPalette(false);
  return 1;
}

// The pointer the program shows now: 1 the system's wait cursor, 2 the arrow, 3 another, 0 none.
extern "C" __declspec(dllexport) DWORD WINAPI PointerShown(LPVOID) {
  CURSORINFO shown{};
  shown.cbSize = sizeof shown;
  if (!GetCursorInfo(&shown) || !shown.hCursor) return 0;
  if (shown.hCursor == LoadCursorA(nullptr, IDC_WAIT)) return 1;
  if (shown.hCursor == LoadCursorA(nullptr, IDC_ARROW)) return 2;
  return 3;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
