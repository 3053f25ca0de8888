#include "shell/write_bytes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class WriteBytesToFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    folder_ = folder;
    path_ = folder_ + L"write_bytes_test_" + std::to_wstring(GetCurrentProcessId()) + L".bin";
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }
  std::string Contents() const { return ContentsOf(path_); }
  static std::string ContentsOf(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char chunk[256];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
  }
  std::wstring folder_;
  std::wstring path_;
};

TEST_F(WriteBytesToFileTest, WritesEachBufferInOrderAndTruncatesWhatWasThere) {
  const ByteBuffer old_bytes(100, 'x');
  ASSERT_TRUE(WriteBytesToFile(path_, {&old_bytes}));
  const ByteBuffer first{'M', 'Z', 0, 1};
  const ByteBuffer empty;
  const ByteBuffer second{'.', 'S', 'H', 'E'};
  ASSERT_TRUE(WriteBytesToFile(path_, {&first, &empty, &second}));
  EXPECT_EQ(Contents(), std::string("MZ\0\1.SHE", 8));
}

TEST_F(WriteBytesToFileTest, NothingToWriteGivesAnEmptyFile) {
  const ByteBuffer empty;
  ASSERT_TRUE(WriteBytesToFile(path_, {&empty}));
  EXPECT_EQ(Contents(), "");
}

TEST_F(WriteBytesToFileTest, FailsForAnEmptyPathAndAFileThatCannotBeOpened) {
  const ByteBuffer bytes{1, 2, 3};
  EXPECT_FALSE(WriteBytesToFile(L"", {&bytes}));
  EXPECT_FALSE(WriteBytesToFile(path_ + L"\\no\\such\\folder\\x.bin", {&bytes}));
  // Open with no sharing elsewhere: it cannot be opened for writing.
  ASSERT_TRUE(WriteBytesToFile(path_, {&bytes}));
  HANDLE held = CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteBytesToFile(path_, {&bytes}));
  CloseHandle(held);
  EXPECT_EQ(Contents(), std::string("\1\2\3", 3));
}

// A Chinese or Korean user name on a Windows of another language: the name is written as it is, not
// as the system's code page would spell it (question marks).
TEST_F(WriteBytesToFileTest, WritesUnderANameTheSystemCodePageCannotSpell) {
  const ByteBuffer bytes{'.', 'S', 'H', 'E'};
  for (const std::wstring name : {L"序列号_写入.bin", L"한글_사용자.bin"}) {
    const std::wstring path = folder_ + name;
    ASSERT_TRUE(WriteBytesToFile(path, {&bytes}));
    EXPECT_EQ(ContentsOf(path), ".SHE");
    DeleteFileW(path.c_str());
  }
}

}  // namespace
