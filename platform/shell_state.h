// The shell's state that the platform services need: the program folder (where bound libraries are
// looked for first), the exit routine and the cleanup routine. All of it is used on the GUI thread
// only.
//
// The shell, at start:   SetProgramFolder(<folder of GetModuleFileNameW>), SetExitRoutine(...),
//                        SetCleanupRoutine(...), InstallFatalErrorBox().
// Its cleanup routine:   RunExitRoutine(), FreeBoundLibraries(), whatever else it owns.
// FatalError:            ClearExitRoutine() (dropped unrun), then the cleanup routine, then exit
// -1.
#pragma once

#include <string_view>

using ShellRoutine = void (*)();

// Full path of the executable's folder, without the trailing backslash. Kept as Windows gives it:
// a folder may hold characters that neither code page 936 nor the system's can spell.
void SetProgramFolder(std::wstring_view folder);
std::wstring_view ProgramFolder();

void SetExitRoutine(ShellRoutine routine);
void ClearExitRoutine();
// Runs the exit routine once, if one is set, and clears it.
void RunExitRoutine();

// What FatalError runs before the process ends. The shell's state knows nothing of what it frees:
// the shell sets the routine first thing at start, and before that there is nothing to give back.
void SetCleanupRoutine(ShellRoutine routine);
void RunCleanupRoutine();
