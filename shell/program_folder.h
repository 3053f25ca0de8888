// The executable's full path taken apart at its last backslash.
#pragma once

#include <string_view>

struct ProgramPath {
  std::wstring_view folder;     // up to, not including, the last backslash
  std::wstring_view file_name;  // after it
};

ProgramPath SplitProgramPath(std::wstring_view full_path);
