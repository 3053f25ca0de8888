#include "platform/wide_text.h"

#include <windows.h>

namespace {

constexpr UINT kTextCodePage = 936;

UINT TextCodePage() {
  static const UINT code_page = IsValidCodePage(kTextCodePage) ? kTextCodePage : CP_ACP;
  return code_page;
}

}  // namespace

std::wstring WideFromText(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(
                        MultiByteToWideChar(TextCodePage(), 0, text.data(), length, nullptr, 0)),
                    L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
      TextCodePage(), 0, text.data(), length, wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

std::string TextFromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  std::string text(static_cast<std::size_t>(WideCharToMultiByte(
                       TextCodePage(), 0, wide.data(), length, nullptr, 0, nullptr, nullptr)),
                   '\0');
  text.resize(static_cast<std::size_t>(
      WideCharToMultiByte(TextCodePage(), 0, wide.data(), length, text.data(),
                          static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

bool WideFromTextInto(std::string_view text, wchar_t* out, std::size_t capacity) {
  if (capacity == 0) return false;
  // A byte gives at most one UTF-16 unit, so whole characters up to the room left always fit.
  std::size_t take = 0;
  while (take < text.size()) {
    const std::size_t next = take + (static_cast<unsigned char>(text[take]) >= 0x80 ? 2 : 1);
    if (next > text.size() || next > capacity - 1) break;
    take = next;
  }
  const int written =
      take == 0 ? 0
                : MultiByteToWideChar(TextCodePage(), 0, text.data(), static_cast<int>(take), out,
                                      static_cast<int>(capacity - 1));
  out[written] = L'\0';
  return take == 0 || written > 0;
}

bool TextFromWideExactly(std::wstring_view wide, std::string* text) {
  BOOL used_default = FALSE;
  const int length = static_cast<int>(wide.size());
  std::string bytes(static_cast<std::size_t>(
                        WideCharToMultiByte(TextCodePage(), WC_NO_BEST_FIT_CHARS, wide.data(),
                                            length, nullptr, 0, nullptr, &used_default)),
                    '\0');
  if (used_default || (bytes.empty() && !wide.empty())) return false;
  WideCharToMultiByte(TextCodePage(), WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(),
                      static_cast<int>(bytes.size()), nullptr, nullptr);
  *text = std::move(bytes);
  return true;
}
