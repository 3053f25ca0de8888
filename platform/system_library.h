// The one place the program loads a library of the system: from the system folder only, never from
// the folder it was started from (which may be a downloads folder holding anything) nor the current
// folder.
#pragma once

#include <windows.h>

// Loads `name` (a bare file name such as L"wininet.dll") from the system folder, and its own
// imports from there too. Null when it is not there.
HMODULE LoadSystemLibrary(const wchar_t* name);
// What it does where LoadLibraryExW lacks the search flags (Windows XP, Vista and 7 without their
// loader update): the full path in the system folder, the library's imports from there first.
HMODULE LoadSystemLibraryByPath(const wchar_t* name);

// First thing at start, before anything is loaded by name: takes the program and current folders
// out of the search for every library the system loads on the program's behalf. Where the system
// cannot be told so (Windows XP, Vista, 7 without its loader update), loads from the system folder
// the libraries it is known to load by bare name for a program like ours, so that a later load by
// name finds them already there.
void ProtectLibrarySearch();
