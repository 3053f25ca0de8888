#include "shell/program_folder.h"

#include <gtest/gtest.h>

#include <string>

TEST(SplitProgramPath, CutsAtTheLastBackslash) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* file_name;
  } cases[] = {
      {L"C:\\Program Files\\序列号\\serial_lookup.exe", L"C:\\Program Files\\序列号",
       L"serial_lookup.exe"},
      {L"C:\\Users\\한글\\serial_lookup.exe", L"C:\\Users\\한글", L"serial_lookup.exe"},
      {L"C:\\serial_lookup.exe", L"C:", L"serial_lookup.exe"},
      {L"\\\\server\\share\\a.exe", L"\\\\server\\share", L"a.exe"},
      {L"a.exe", L"", L"a.exe"},
  };
  for (const Case& c : cases) {
    const ProgramPath split = SplitProgramPath(c.path);
    EXPECT_EQ(std::wstring(split.folder), c.folder);
    EXPECT_EQ(std::wstring(split.file_name), c.file_name);
  }
}
