// The one place the program loads a library of the system: from the system folder only, never from
// the folder it was started from (which may be a downloads folder holding anything) nor the current
// folder.
#pragma once

#include <windows.h>

#include <string>

// Loads `name` (a bare file name such as L"wininet.dll") from the system folder, and its own
// imports from there too. Null when it is not there.
HMODULE LoadSystemLibrary(const wchar_t* name);
// What it does where LoadLibraryExW lacks the search flags (Windows XP, Vista and 7 without their
// loader update): the full path in the system folder, the library's imports from there first.
HMODULE LoadSystemLibraryByPath(const wchar_t* name);

// Loads the library file at the full `path` (one of the program's own, never a system library),
// and its imports from the system folder: only from there where LoadLibraryExW has the search
// flags, from there first elsewhere.
HMODULE LoadLibraryAtPath(const wchar_t* path);

// The system folder (GetSystemDirectoryW), without a trailing backslash; empty when it cannot be
// told.
std::wstring SystemFolder();

// First thing at start, before anything is loaded by name: takes the program and current folders
// out of the search for every library the system loads on the program's behalf. Where the system
// cannot be told so (Windows XP, Vista, 7 without its loader update), loads from the system folder
// the libraries it is known to load by bare name for a program like ours, so that a later load by
// name finds them already there.
void ProtectLibrarySearch();
