#include "platform/library_table.h"

#include <cstdio>
#include <string>

#include "platform/fatal_error.h"
#include "platform/own_library.h"
#include "platform/shell_state.h"
#include "platform/system_library.h"
#include "platform/wide_text.h"

namespace {

// Where a row's library may come from.
enum class Source {
  kSystemFolder,  // a library of the system; never the program's folder, which may be a
                  // downloads folder
  kSkinEngine,    // the program folder first, then the copies the program wrote, when they are
                  // its own bytes
};

struct LibraryEntryRow {
  const char* library;
  const char* entry;
  Source source;
  FARPROC address;
  HMODULE handle;
  std::wstring last_resort = {};
  OwnBytes own = {nullptr, 0};
};

constexpr char kWininet[] = "wininet.dll";

LibraryEntryRow g_rows[] = {
    {kWininet, "InternetOpenA", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "InternetCloseHandle", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "InternetConnectA", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "HttpOpenRequestA", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "HttpSendRequestA", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "HttpSendRequestA", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "InternetReadFile", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "HttpQueryInfoA", Source::kSystemFolder, nullptr, nullptr},
    {"jedata.dll", "SkinH_AttachEx", Source::kSkinEngine, nullptr, nullptr},
    {kWininet, "InternetCanonicalizeUrlA", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "InternetCrackUrlA", Source::kSystemFolder, nullptr, nullptr},
    {kWininet, "InternetSetOptionA", Source::kSystemFolder, nullptr, nullptr},
};
constexpr int kRowCount = sizeof g_rows / sizeof g_rows[0];

// A copy in the program folder wins over any other: the way to use another skin library. Every
// other place is one that someone else may have filled.
HMODULE LoadSkinEngine(const LibraryEntryRow& row) {
  const std::wstring_view folder = ProgramFolder();
  if (!folder.empty()) {
    const std::wstring beside = std::wstring(folder) + L"\\" + WideFromText(row.library);
    if (HMODULE module = LoadLibraryAtPath(beside.c_str())) return module;
  }
  if (HMODULE module = LoadOwnLibrary(kSkinEngineWrittenPath, row.own)) return module;
  return row.last_resort.empty() ? nullptr : LoadOwnLibrary(row.last_resort.c_str(), row.own);
}

HMODULE LoadRowLibrary(const LibraryEntryRow& row) {
  if (row.source == Source::kSkinEngine) return LoadSkinEngine(row);
  return LoadSystemLibrary(WideFromText(row.library).c_str());
}

}  // namespace

FARPROC BindLibraryEntry(int row) {
  if (row < 1 || row > kRowCount) FatalError("", 0);  // a programming error; there is no such row
  LibraryEntryRow& r = g_rows[row - 1];
  if (r.address) return r.address;

  HMODULE module = LoadRowLibrary(r);
  FARPROC address = module ? GetProcAddress(module, r.entry) : nullptr;
  if (!address) {
    if (module) FreeLibrary(module);
    char message[256];
    std::snprintf(message, sizeof message, "无法找到指定DLL库文件“%s”中的输出命令“%s”", r.library,
                  r.entry);
    FatalError(message, 0);
  }
  r.address = address;
  r.handle = module;
  return address;
}

void SetOwnLibraryBytes(int row, const unsigned char* bytes, std::size_t size) {
  if (row < 1 || row > kRowCount) return;
  g_rows[row - 1].own = {bytes, size};
}

void SetLastResortLibrary(int row, std::wstring_view path) {
  if (row < 1 || row > kRowCount) return;
  g_rows[row - 1].last_resort.assign(path);
}

void FreeBoundLibraries() {
  for (LibraryEntryRow& r : g_rows) {
    if (r.handle) FreeLibrary(r.handle);
    r.handle = nullptr;
    r.address = nullptr;
  }
}

int CallSkinAttach(const char* path, const char* second) {
  using SkinAttach = int(__stdcall*)(const char*, const char*);
  const FARPROC entry = BindLibraryEntry(kRowSkinHAttachEx);
  return reinterpret_cast<SkinAttach>(reinterpret_cast<void*>(entry))(path, second);
}
