// A library planted beside the program under the name of a system library: when anything loads it,
// it appends its own path and the loading program's to the file named by PLANTED_LOG, then refuses
// to be loaded, so that the run goes on with the system's copy wherever the system allows it.
#include <windows.h>

namespace {

void AppendLine(const wchar_t* log, const wchar_t* line) {
  HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char utf8[4 * MAX_PATH];
  const int length = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof utf8, nullptr, nullptr);
  DWORD written = 0;
  if (length > 1) WriteFile(file, utf8, static_cast<DWORD>(length - 1), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t log[MAX_PATH];
  const DWORD log_length = GetEnvironmentVariableW(L"PLANTED_LOG", log, MAX_PATH);
  if (log_length == 0 || log_length >= MAX_PATH) return FALSE;
  wchar_t line[2 * MAX_PATH + 8] = {};
  const DWORD own = GetModuleFileNameW(self, line, MAX_PATH);
  line[own] = L'\t';
  const DWORD program = GetModuleFileNameW(nullptr, line + own + 1, MAX_PATH);
  lstrcpyW(line + own + 1 + program, L"\r\n");
  AppendLine(log, line);
  return FALSE;
}
