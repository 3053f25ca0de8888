#include "app/toolkit/clipboard.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/toolkit/window_text.h"
#include "text/fatal.h"

namespace toolkit::detail {

namespace {

// The program's texts are code page 936, whatever code page the system runs with.
constexpr UINT kGbkCodePage = 936;

std::string WindowText(HWND hwnd) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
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

  const int with_zero = static_cast<int>(text.size()) + 1;
  std::vector<wchar_t> wide(static_cast<std::size_t>(
      MultiByteToWideChar(kGbkCodePage, 0, text.c_str(), with_zero, nullptr, 0)));
  if (wide.empty()) return;
  MultiByteToWideChar(kGbkCodePage, 0, text.c_str(), with_zero, wide.data(),
                      static_cast<int>(wide.size()));
  HGLOBAL unicode = GlobalCopy(wide.data(), wide.size() * sizeof(wchar_t));
  HGLOBAL ansi = GlobalCopy(text.c_str(), text.size() + 1);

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
