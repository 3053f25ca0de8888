// The one place the engine loads a library of the system: from the system folder only. The program
// that carries the engine may run from a downloads folder, where any library may lie beside it.
#pragma once

#include <windows.h>

namespace skin {

// `name` (a bare file name) from the system folder, its own imports from there too; null when it is
// not there (dwmapi.dll on Windows XP).
HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace skin
