#include "platform/shell_state.h"

#include <string>

namespace {

std::wstring g_program_folder;
ShellRoutine g_exit_routine = nullptr;
ShellRoutine g_cleanup_routine = nullptr;

}  // namespace

void SetProgramFolder(std::wstring_view folder) { g_program_folder.assign(folder); }
std::wstring_view ProgramFolder() { return g_program_folder; }

void SetExitRoutine(ShellRoutine routine) { g_exit_routine = routine; }
void ClearExitRoutine() { g_exit_routine = nullptr; }

void RunExitRoutine() {
  ShellRoutine routine = g_exit_routine;
  g_exit_routine = nullptr;
  if (routine) routine();
}

void SetCleanupRoutine(ShellRoutine routine) { g_cleanup_routine = routine; }

void RunCleanupRoutine() {
  if (g_cleanup_routine) g_cleanup_routine();
}
