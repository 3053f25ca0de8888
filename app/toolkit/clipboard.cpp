#include "app/toolkit/clipboard.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/toolkit/window_text.h"
#include "platform/wide_text.h"
#include "text/fatal.h"

namespace toolkit::detail {

namespace {

std::string WindowText(HWND hwnd) { return TextFromWide(WindowTextOf(hwnd)); }

// CF_TEXT as Windows itself makes it from the Unicode text: in the system's code page (UTF-8 where
// the system runs with it), so that programs reading CF_TEXT find their own code page there.
std::string InSystemCodePage(const std::wstring& wide) {
  const int with_zero = static_cast<int>(wide.size()) + 1;
  std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), with_zero,
                                                                nullptr, 0, nullptr, nullptr)),
                   '\0');
  if (text.empty()) return text;
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), with_zero, text.data(),
                      static_cast<int>(text.size()), nullptr, nullptr);
  return text;
}

// The clipboard takes movable global memory only.
HGLOBAL GlobalCopy(const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) FailAllocation(size);
  void* at = GlobalLock(memory);
  if (!at) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(at, bytes, size);
  GlobalUnlock(memory);
  return memory;
}

void Free(HGLOBAL memory) {
  if (memory) GlobalFree(memory);
}

// Once SetClipboardData has taken the memory the system owns it; until then it is ours.
void Offer(UINT format, HGLOBAL memory) {
  if (memory && !SetClipboardData(format, memory)) Free(memory);
}

}  // namespace

void CopyWindowText(const WindowState& window) {
  std::vector<std::string> captions;
  captions.reserve(window.controls.size());  // the views below point into it
  std::vector<LabelCaption> labels;
  for (const ControlState& control : window.controls) {
    if (control.design->kind != ControlKind::kTransparentLabel || !control.hwnd) continue;
    POINT corner{0, 0};
    MapWindowPoints(control.hwnd, window.hwnd, &corner, 1);
    captions.push_back(WindowText(control.hwnd));
    labels.push_back({{corner.x, corner.y}, captions.back()});
  }
  const std::string text = WindowTextToCopy(WindowText(window.hwnd), std::move(labels));

  const std::wstring wide = WideFromText(text);
  const std::string ansi_text = InSystemCodePage(wide);
  if (ansi_text.empty()) return;
  HGLOBAL unicode = GlobalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  HGLOBAL ansi = GlobalCopy(ansi_text.data(), ansi_text.size());

  // Another program holding the clipboard is no error: the copy is dropped. Opened with the
  // window, so that EmptyClipboard makes it the owner, without which SetClipboardData fails.
  const bool open = OpenClipboard(window.hwnd) != FALSE;
  if (open && EmptyClipboard()) {
    Offer(CF_UNICODETEXT, unicode);
    Offer(CF_TEXT, ansi);
  } else {
    Free(unicode);
    Free(ansi);
  }
  if (open) CloseClipboard();
}

}  // namespace toolkit::detail
