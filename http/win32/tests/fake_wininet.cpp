// A "wininet.dll" planted in the program folder: it lacks the entries the request engine binds.
#include <windows.h>

extern "C" __declspec(dllexport) BOOL WINAPI InternetCloseHandle(void*) { return TRUE; }
