// The allocation entry of the torture copy of the program, in place of text/allocation.cpp: it
// counts every allocation and fails the one numbered TORTURE_FAIL_AT, once, as running out of
// memory there would. TORTURE_REPORT names a file that gets a line for that failure, and at a
// normal end the count and the numbers of the allocations made without a fatal fallback (nothrow),
// so that a driver can tell which runs reached their point and plan the points of the next ones.
//
//   fail <number> <bytes> <throwing|nothrow>
//   total <count>
//   nothrow <number> <bytes>
//
// Only Win32 calls here: the C runtime's file functions allocate, and this runs inside allocation.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "text/fatal.h"

extern const char kAllocationEntry = 0;

namespace {

// Constant-initialised: the first allocation can come before any constructor of ours has run.
LONG g_count = 0;
LONG g_fail_at = -1;  // -1: the environment has not been read yet
char g_report[MAX_PATH] = {};

constexpr int kNothrowKept = 64;
struct NothrowAllocation {
  LONG number;
  std::size_t bytes;
};
NothrowAllocation g_nothrow[kNothrowKept] = {};
LONG g_nothrow_count = 0;

void ReadSettings() {
  char value[32] = {};
  LONG fail_at = 0;
  if (GetEnvironmentVariableA("TORTURE_FAIL_AT", value, sizeof value) < sizeof value) {
    fail_at = std::atol(value);
  }
  if (GetEnvironmentVariableA("TORTURE_REPORT", g_report, sizeof g_report) >= sizeof g_report) {
    g_report[0] = '\0';
  }
  g_fail_at = fail_at > 0 ? fail_at : 0;
}

void Report(const char* line) {
  if (!g_report[0]) return;
  const HANDLE file = CreateFileA(g_report, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
  CloseHandle(file);
}

// True when this allocation is the one to fail.
bool CountAndDecide(std::size_t bytes, bool nothrow) {
  if (g_fail_at < 0) ReadSettings();
  const LONG number = InterlockedIncrement(&g_count);
  if (nothrow && g_nothrow_count < kNothrowKept) g_nothrow[g_nothrow_count++] = {number, bytes};
  if (number != g_fail_at) return false;
  char line[96];
  std::snprintf(line, sizeof line, "fail %ld %llu %s\r\n", static_cast<long>(number),
                static_cast<unsigned long long>(bytes), nothrow ? "nothrow" : "throwing");
  Report(line);
  return true;
}

// At a normal end, after WinMain has returned.
struct ReportAtExit {
  ~ReportAtExit() {
    char line[64];
    std::snprintf(line, sizeof line, "total %ld\r\n", static_cast<long>(g_count));
    Report(line);
    for (LONG i = 0; i < g_nothrow_count; ++i) {
      std::snprintf(line, sizeof line, "nothrow %ld %llu\r\n",
                    static_cast<long>(g_nothrow[i].number),
                    static_cast<unsigned long long>(g_nothrow[i].bytes));
      Report(line);
    }
  }
} g_report_at_exit;

}  // namespace

void* operator new(std::size_t bytes) {
  if (!CountAndDecide(bytes, false)) {
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  }
  FailAllocation(bytes);
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return CountAndDecide(bytes, true) ? nullptr : std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return ::operator new(bytes, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
