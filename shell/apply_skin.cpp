#include "shell/apply_skin.h"

#include <windows.h>

#include <string>

#include "platform/library_table.h"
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

// An earlier start's file that could not be replaced is still the one to use.
bool IsFile(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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
  // there.
  const ByteBuffer library = Bytes(shell::kSkinEngineLibrary);
  if (!WriteBytesToFile(kSkinEngineWrittenPath, {&library})) {
    // Bound only when no other copy is found. Its write fails while another running copy of the
    // program has it loaded, and then that one is ours as well.
    const std::wstring own = OwnCopyPath(kLibraryName);
    if (!own.empty()) {
      WriteBytesToFile(own, {&library});
      SetLastResortLibrary(kRowSkinHAttachEx, own);
    }
  }
  const ByteBuffer skin = Bytes(shell::kSkinFile);
  std::string skin_path = kSkinPath;
  const std::wstring skin_file = WideFromText(kSkinPath);
  if (!WriteBytesToFile(skin_file, {&skin}) && !IsFile(skin_file.c_str())) {
    const std::wstring own = OwnCopyPath(kSkinName);
    if (!own.empty() && WriteBytesToFile(own, {&skin})) {
      const std::string own_text = SkinEnginePath(own);
      if (!own_text.empty()) skin_path = own_text;
    }
  }
  CallSkinAttach(skin_path.c_str(), "");
}
