#include "platform/own_library.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/system_library.h"

namespace {

std::wstring Folder(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH] = {};
  return Folder(std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH)));
}

std::string ReadAll(const std::wstring& path) {
  std::string content;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return content;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    content.append(buffer, got);
  CloseHandle(file);
  return content;
}

bool WriteAll(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool written =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
      done == bytes.size();
  return CloseHandle(file) && written;
}

HANDLE OpenForWriting(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

// The library built beside this test stands for the carried skin engine; its copies lie in a
// folder of their own in the temporary folder.
class OwnLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    carried_ = ReadAll(ExecutableFolder() + L"\\own_library_test_library.dll");
    ASSERT_GT(carried_.size(), 0x100u) << "no own_library_test_library.dll beside the test";
    wchar_t temp[MAX_PATH] = {};
    folder_ = std::wstring(temp, GetTempPathW(MAX_PATH, temp)) + L"own_library_test";
    CreateDirectoryW(folder_.c_str(), nullptr);
  }

  OwnBytes Own() const {
    return {reinterpret_cast<const unsigned char*>(carried_.data()), carried_.size()};
  }

  // A fresh name for each copy: the loader knows a loaded library by its path.
  std::wstring CopyPath(const wchar_t* name) {
    const std::wstring path = folder_ + L"\\" + name + std::to_wstring(GetCurrentProcessId()) +
                              L"_" + std::to_wstring(++copies_) + L".dll";
    DeleteFileW(path.c_str());
    return path;
  }

  std::string carried_;
  std::wstring folder_;
  int copies_ = 0;
};

// Only a file of exactly the carried bytes is loaded. Two of the others would load unchecked (the
// loader reads neither the DOS stub's text nor what follows the last section): only the check keeps
// them out.
TEST_F(OwnLibrary, LoadsOnlyAFileThatHoldsExactlyTheCarriedBytes) {
  std::string stub_changed = carried_;
  stub_changed[0x50] ^= 0x20;  // "This program cannot be run in DOS mode" changes case
  const struct {
    const char* name;
    std::optional<std::string> content;  // none: no file at all
    bool loaded;
    bool loads_unchecked;
  } cases[] = {
      {"the carried bytes", carried_, true, true},
      {"a byte of the DOS stub changed", stub_changed, false, true},
      {"bytes appended", carried_ + std::string(64, '\0'), false, true},
      {"cut short", carried_.substr(0, carried_.size() - 1), false, false},
      {"empty", std::string(), false, false},
      {"no file", std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = CopyPath(L"copy");
    if (c.content) {
      ASSERT_TRUE(WriteAll(path, *c.content));
    }
    HMODULE module = LoadOwnLibrary(path.c_str(), Own());
    EXPECT_EQ(module != nullptr, c.loaded);
    EXPECT_EQ(GetModuleHandleW(path.c_str()) != nullptr, c.loaded) << "loaded after all";
    if (module) {
      EXPECT_NE(GetProcAddress(module, "OwnLibraryTestEntry"), nullptr);
      // Loaded, the file is an image: nobody replaces it until it is given back.
      EXPECT_EQ(OpenForWriting(path), INVALID_HANDLE_VALUE);
      FreeLibrary(module);
    }
    if (c.loads_unchecked && !module) {
      HMODULE unchecked = LoadLibraryAtPath(path.c_str());
      EXPECT_NE(unchecked, nullptr) << "the loader itself refuses this copy; it shows no check";
      if (unchecked) FreeLibrary(unchecked);
    }
    DeleteFileW(path.c_str());
  }
}

// While held, the checked file can be read (by the loader, by the skin engine) but not written or
// deleted; a file that someone holds open for writing cannot be held, and is not loaded.
TEST_F(OwnLibrary, HeldFileCanBeReadButNotWrittenOrDeleted) {
  const std::wstring path = CopyPath(L"held");
  ASSERT_TRUE(WriteAll(path, carried_));
  HANDLE held = HoldFileIfItHolds(path.c_str(), Own());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForWriting(path), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileW(path.c_str()));
  HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  CloseHandle(held);

  HANDLE writer = OpenForWriting(path);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(HoldFileIfItHolds(path.c_str(), Own()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(LoadOwnLibrary(path.c_str(), Own()), nullptr);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
  CloseHandle(writer);
  EXPECT_TRUE(DeleteFileW(path.c_str()));
}

}  // namespace
