// Run on systems of several code pages (ctest's platform_test_cp*): the conversion is 936's
// whatever the system's is.
#include "platform/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

struct Case {
  const char* text;  // code page 936 (the compiler's execution character set)
  const wchar_t* wide;
};

const Case kCases[] = {
    {"", L""},
    {"Morvane - Tovik - www.tovik.example", L"Morvane - Tovik - www.tovik.example"},
    {"正版/稳定/声誉/保障", L"\u6B63\u7248/\u7A33\u5B9A/\u58F0\u8A89/\u4FDD\u969C"},
    {"确定", L"\u786E\u5B9A"},
    {"更多请查阅：", L"\u66F4\u591A\u8BF7\u67E5\u9605\uFF1A"},  // full-width colon A3 BA
    {"微软雅黑", L"\u5FAE\u8F6F\u96C5\u9ED1"},
};

// A locale that is not generated falls back to 1252 silently; such a run would prove nothing.
TEST(WideText, RunsOnTheSystemCodePageItStandsFor) {
  const char* expected = std::getenv("SYSTEM_CODE_PAGE");
  EXPECT_EQ(GetACP(), expected ? static_cast<UINT>(std::atoi(expected)) : 936u);
}

TEST(WideText, ConvertsWithCodePage936BothWays) {
  SCOPED_TRACE(testing::Message() << "system code page " << GetACP());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wide);
    EXPECT_EQ(WideFromText(c.text), c.wide);
    EXPECT_EQ(TextFromWide(c.wide), c.text);
    std::string exact = "untouched";
    EXPECT_TRUE(TextFromWideExactly(c.wide, &exact));
    EXPECT_EQ(exact, c.text);
  }
}

TEST(WideText, TheGbkBytesAreTheOnesWrittenOut) {
  EXPECT_EQ(TextFromWide(L"\u786E\u5B9A"), "\xC8\xB7\xB6\xA8");
  EXPECT_EQ(WideFromText("\x23\xD2\xFD\xBA\xC5"), L"#\u5F15\u53F7");
}

// A character 936 cannot spell (Hangul) comes back as a stand-in; a path must not, so the exact
// conversion refuses it.
TEST(WideText, CharactersOutside936AreNoExactText) {
  const std::wstring korean = L"C:\\Users\\\uD55C\uAE00\\AppData";
  EXPECT_EQ(TextFromWide(korean).find("C:\\Users\\"), 0u);
  std::string exact = "untouched";
  EXPECT_FALSE(TextFromWideExactly(korean, &exact));
  EXPECT_EQ(exact, "untouched");
}

// The fatal box converts into a fixed buffer: always terminated, never half a character.
TEST(WideText, IntoABufferIsCutAtAWholeCharacter) {
  const struct {
    const char* text;
    std::size_t capacity;
    const wchar_t* expected;
  } cases[] = {
      {"确定", 8, L"\u786E\u5B9A"},
      {"确定", 4, L"\u786E"},
      {"a确定", 3, L"a"},
      {"ab", 1, L""},
      {"", 1, L""},
      {"x\xC8", 8, L"x"},  // a lead byte with no second byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " into " << c.capacity);
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_TRUE(WideFromTextInto(c.text, buffer, c.capacity));
    EXPECT_EQ(std::wstring(buffer), c.expected);
  }
  wchar_t none[1] = {L'#'};
  EXPECT_FALSE(WideFromTextInto("x", none, 0));
  EXPECT_EQ(none[0], L'#');
}

}  // namespace
