// Per-window data without the C++ runtime's allocator, which would pull its exception support into
// the library: process heap and placement new.
#pragma once

#include <windows.h>

#include <new>

namespace skin {

template <typename T>
T* NewWindowData() {
  void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(T));
  return memory ? new (memory) T() : nullptr;
}

template <typename T>
void DeleteWindowData(T* data) {
  if (!data) return;
  data->~T();
  HeapFree(GetProcessHeap(), 0, data);
}

// A window's own text, read wide as Windows keeps it, so that it is drawn right whatever the
// system's code page; on the stack when it is short.
class WindowText {
 public:
  explicit WindowText(HWND window) {
    int wanted = GetWindowTextLengthW(window);
    wchar_t* buffer = stack_;
    if (wanted >= static_cast<int>(sizeof(stack_) / sizeof(stack_[0]))) {
      heap_ = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, sizeof(wchar_t) * (wanted + 1)));
      if (!heap_) return;
      buffer = heap_;
    }
    length_ = GetWindowTextW(window, buffer, wanted + 1);
    text_ = buffer;
  }
  ~WindowText() {
    if (heap_) HeapFree(GetProcessHeap(), 0, heap_);
  }
  WindowText(const WindowText&) = delete;
  WindowText& operator=(const WindowText&) = delete;

  const wchar_t* text() const { return text_; }
  int length() const { return length_; }

 private:
  wchar_t stack_[256];
  wchar_t* heap_ = nullptr;
  const wchar_t* text_ = L"";
  int length_ = 0;
};

}  // namespace skin
