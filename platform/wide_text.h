// The one place where the program's texts (code page 936) meet the window system. Windows reads the
// text of an ANSI entry point in the system's code page, which is 936 only on Simplified Chinese
// Windows without the UTF-8 setting; so texts go through the wide entry points, converted with 936
// here. Where 936 is not installed (XP without East Asian support) the conversion is the system
// code page's, which is what the ANSI entry points did with the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::wstring WideFromText(std::string_view text);
std::string TextFromWide(std::wstring_view wide);

// Into the caller's buffer with its terminating zero, allocating nothing (the fatal box shows when
// memory has run out); cut to fit. False when the text cannot be converted at all.
bool WideFromTextInto(std::string_view text, wchar_t* out, std::size_t capacity);

// The text when every character of `wide` has a code in 936 (a path that must name the same file
// when it comes back), else nothing.
bool TextFromWideExactly(std::wstring_view wide, std::string* text);
