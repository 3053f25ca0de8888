#include "shell/program_folder.h"

ProgramPath SplitProgramPath(std::wstring_view full_path) {
  const std::size_t cut = full_path.rfind(L'\\');
  if (cut == std::wstring_view::npos) return {std::wstring_view(), full_path};
  return {full_path.substr(0, cut), full_path.substr(cut + 1)};
}
