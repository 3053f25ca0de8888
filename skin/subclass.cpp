#include "skin/subclass.h"

#include <type_traits>

#include "skin/system_library.h"

namespace skin {
namespace {

constexpr WORD kSetWindowSubclass = 410;
constexpr WORD kRemoveWindowSubclass = 412;
constexpr WORD kDefSubclassProc = 413;

using SetFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
using RemoveFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR);
using DefFn = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

// The signatures must match the SDK's, or a by-ordinal call would unbalance the stack.
static_assert(std::is_same_v<SetFn, decltype(&::SetWindowSubclass)>);
static_assert(std::is_same_v<RemoveFn, decltype(&::RemoveWindowSubclass)>);
static_assert(std::is_same_v<DefFn, decltype(&::DefSubclassProc)>);

// Loaded once and kept: subclassed windows call into it until they are destroyed.
HMODULE Comctl32() {
  static HMODULE comctl32 = LoadSystemLibrary(L"comctl32.dll");
  return comctl32;
}

template <typename Fn>
Fn Helper(WORD ordinal) {
  HMODULE comctl32 = Comctl32();
  if (!comctl32) return nullptr;
  // Through void (*)(), the one function type every other may be cast from without a warning.
  using AnyFunction = void (*)();
  return reinterpret_cast<Fn>(
      reinterpret_cast<AnyFunction>(GetProcAddress(comctl32, MAKEINTRESOURCEA(ordinal))));
}

}  // namespace

bool SetSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
  static SetFn set = Helper<SetFn>(kSetWindowSubclass);
  return set && set(window, procedure, id, data);
}

bool RemoveSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
  static RemoveFn remove = Helper<RemoveFn>(kRemoveWindowSubclass);
  return remove && remove(window, procedure, id);
}

LRESULT DefaultSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only a subclassed window calls this, so the helper exists.
  static DefFn next = Helper<DefFn>(kDefSubclassProc);
  return next(window, message, wparam, lparam);
}

}  // namespace skin
