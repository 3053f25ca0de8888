#include "shell/apply_skin.h"

#include <windows.h>

#include <string>

#include "platform/library_table.h"
#include "platform/own_library.h"
#include "platform/wide_text.h"
#include "shell/carried_files.h"
#include "shell/write_bytes.h"

namespace {

// Fixed paths, whatever the machine's Windows folder is; the library is bound from there unless the
// program folder holds one (kSkinEngineWrittenPath).
constexpr char kSkinPath[] = "C:\\Windows\\win8.she";  // a text: the skin engine takes it so
constexpr wchar_t kLibraryName[] = L"jedata.dll";
constexpr wchar_t kSkinName[] = L"win8.she";

ByteBuffer Bytes(const toolkit::EmbeddedFile& file) {
  return ByteBuffer(file.bytes, file.bytes + file.size);
}

OwnBytes Own(const toolkit::EmbeddedFile& file) { return {file.bytes, file.size}; }

// Writes the carried file to `path` (refused where the user may not write, or while a running copy
// has it loaded) and holds it against writes when it then holds the carried bytes, whoever wrote
// them.
HANDLE WriteAndHold(const std::wstring& path, const toolkit::EmbeddedFile& file) {
  const ByteBuffer bytes = Bytes(file);
  WriteBytesToFile(path, {&bytes});
  return HoldFileIfItHolds(path.c_str(), Own(file));
}

// A standard user may not write to C:\Windows: XP's limited users, and since Vista every user whose
// program runs unelevated, where UAC's file virtualisation leaves .dll files out. Without a copy of
// its own the program could never start there, so the file goes to the user's temporary folder.
// Wide, as the folder holds the user's name, which the system's code page may not spell.
std::wstring OwnCopyPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  return std::wstring(folder, length) + name;
}

// The skin engine takes its path as a text of the program, code page 936. A folder with characters
// outside it is handed over by its short name, which names the same file in plain letters.
std::string SkinEnginePath(const std::wstring& path) {
  std::string text;
  if (TextFromWideExactly(path, &text)) return text;
  wchar_t short_path[MAX_PATH + 1];
  const DWORD length = GetShortPathNameW(path.c_str(), short_path, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  return TextFromWideExactly(std::wstring_view(short_path, length), &text) ? text : std::string();
}

}  // namespace

void ApplySkin() {
  // A file that cannot be written (no right, in use by a running copy) leaves the one already
  // there, which is used only when it holds the carried bytes (an earlier start's, another running
  // copy's). Otherwise the program writes a copy of its own where the user may write.
  SetOwnLibraryBytes(kRowSkinHAttachEx, shell::kSkinEngineLibrary.bytes,
                     shell::kSkinEngineLibrary.size);
  HANDLE library = WriteAndHold(kSkinEngineWrittenPath, shell::kSkinEngineLibrary);
  if (library != INVALID_HANDLE_VALUE) {
    CloseHandle(library);  // checked again, and held, when it is loaded
  } else if (const std::wstring own = OwnCopyPath(kLibraryName); !own.empty()) {
    const ByteBuffer bytes = Bytes(shell::kSkinEngineLibrary);
    WriteBytesToFile(own, {&bytes});  // refused while another running copy has it loaded
    SetLastResortLibrary(kRowSkinHAttachEx, own);
  }

  // The skin file the same way, held against writes while the engine reads it: a foreign one would
  // only change the look, but the look is the design's, and our own copy costs 7 KB.
  std::string skin_path = kSkinPath;
  HANDLE held = WriteAndHold(WideFromText(kSkinPath), shell::kSkinFile);
  if (held == INVALID_HANDLE_VALUE) {
    const std::wstring own = OwnCopyPath(kSkinName);
    if (!own.empty()) held = WriteAndHold(own, shell::kSkinFile);
    const std::string own_text = held == INVALID_HANDLE_VALUE ? std::string() : SkinEnginePath(own);
    if (!own_text.empty()) {
      skin_path = own_text;
    } else if (held != INVALID_HANDLE_VALUE) {
      CloseHandle(held);
      held = INVALID_HANDLE_VALUE;
    }
  }
  // No copy of ours anywhere: the engine gets the specified path and whatever lies there, which
  // it reads as a skin and nothing more.
  CallSkinAttach(skin_path.c_str(), "");
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
}
