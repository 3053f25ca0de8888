// A "jedata.dll" for the program folder that lacks the skin engine's entry.
#include <windows.h>

extern "C" __declspec(dllexport) int __stdcall SkinH_Detach() { return 0; }
