// A stand-in for the skin engine: attaches nothing, and appends how it was called to
// "jedata.called" beside itself, so that a test sees which copy the program bound and with what.
// Being loaded at all it records in "jedata.loaded" beside itself: its code ran in the program.
#include <windows.h>

#include <string>

namespace {

// `name` beside this library. Wide: the folder may hold characters that the system's code page
// cannot spell.
std::wstring Beside(HMODULE self, const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring beside(path, length);
  return beside.substr(0, beside.rfind(L'\\') + 1) + name;
}

void Append(const std::wstring& file_path, const std::string& line) {
  HANDLE file = CreateFileW(file_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

std::string Quoted(const char* text) {
  if (!text) return "null";
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Append(Beside(self, L"jedata.loaded"), "loaded\r\n");
  return TRUE;
}

extern "C" __declspec(dllexport) int __stdcall SkinH_AttachEx(const char* skin_path,
                                                              const char* reserved) {
  HMODULE self = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&SkinH_AttachEx), &self);
  Append(Beside(self, L"jedata.called"),
         "SkinH_AttachEx(" + Quoted(skin_path) + ", " + Quoted(reserved) + ")\r\n");
  return 0;
}
