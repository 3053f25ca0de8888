#include "text/fatal.h"

#include <cstdio>
#include <cstdlib>

// Defined beside the program's operator new (and by any stand-in for it): the reference keeps that
// file linked wherever the fatal path is, so that no runtime's own operator new (a sanitizer's,
// say) is taken instead.
extern const char kAllocationEntry;
[[gnu::used]] const char* const kKeepAllocationEntry = &kAllocationEntry;

namespace {

void ReportToStderr(std::string_view message, int code) {
  std::fprintf(stderr, "fatal error %d: %.*s\n", code, static_cast<int>(message.size()),
               message.data());
}

FatalHandler g_handler = ReportToStderr;

}  // namespace

void SetFatalHandler(FatalHandler handler) { g_handler = handler ? handler : ReportToStderr; }

void RaiseFatal(std::string_view message, int code) {
  g_handler(message, code);
  std::_Exit(-1);  // a handler that returns still ends the program
}

void FailAllocation(std::size_t bytes) {
  char message[64];
  // The size as asked for, also beyond INT_MAX (a %d would print it negative).
  std::snprintf(message, sizeof message, "分配 %llu 字节内存失败!",
                static_cast<unsigned long long>(bytes));
  RaiseFatal(message, 0);
}
