// The one place where the engine's texts in code page 936 (the skin file's face name, the path the
// program hands over) become the wide texts Windows takes whatever the system's code page. Where
// 936 is not installed (XP without East Asian support), the system's code page does, as the ANSI
// entry points would. Window texts are read and drawn wide and never pass through here.
#pragma once

#include <windows.h>

namespace skin {

// Into `out` with its terminating zero; false, leaving it empty, when it does not fit in `capacity`
// or cannot be converted.
bool WidenText(const char* text, wchar_t* out, int capacity);

// A converted text on the process heap (the engine keeps clear of the C++ runtime's allocator).
class WideText {
 public:
  explicit WideText(const char* text);
  ~WideText();
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;

  // Null when the text could not be converted.
  const wchar_t* text() const { return text_; }

 private:
  wchar_t* text_ = nullptr;
};

}  // namespace skin
