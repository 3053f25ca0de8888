// The comctl32 subclass helpers, bound by ordinal. A program without a manifest gets comctl32 5.82,
// which on current Windows 11 (and on XP before SP1) exports them by ordinal only; a by-name import
// would keep this library from loading there. The ordinals are the same in every version
// since 5.80.
#pragma once

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace skin {

bool SetSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
bool RemoveSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
LRESULT DefaultSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace skin
