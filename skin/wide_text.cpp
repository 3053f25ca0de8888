/*
 * Converts the engine's narrow texts to wide ones with MultiByteToWideChar, in code page 936 when
 * the system has it and in the ANSI code page otherwise. WidenText fills a caller's buffer, and
 * WideText measures first, then fills a process-heap buffer through WidenText.
 */
#include "skin/wide_text.h"

namespace skin {
namespace {

constexpr UINT kTextCodePage = 936;

UINT TextCodePage() { return IsValidCodePage(kTextCodePage) ? kTextCodePage : CP_ACP; }

}  // namespace

bool WidenText(const char* text, wchar_t* out, int capacity) {
  if (capacity <= 0) return false;
  out[0] = L'\0';
  if (!text || !*text) return true;
  if (MultiByteToWideChar(TextCodePage(), 0, text, -1, out, capacity) > 0) return true;
  out[0] = L'\0';
  return false;
}

WideText::WideText(const char* text) {
  const int needed = text ? MultiByteToWideChar(TextCodePage(), 0, text, -1, nullptr, 0) : 0;
  // The measured count includes the terminating zero, so an empty text gives 1 and still gets a
  // buffer.
  if (needed <= 0) return;
  text_ = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, sizeof(wchar_t) * needed));
  if (text_ && !WidenText(text, text_, needed)) {
    HeapFree(GetProcessHeap(), 0, text_);
    text_ = nullptr;
  }
}

WideText::~WideText() {
  if (text_) HeapFree(GetProcessHeap(), 0, text_);
}

}  // namespace skin
