// The program's one allocation entry, in a file of its own so that a test copy of the program can
// put a counting one in its place (an archive member that defines nothing else is then never
// linked in).
#include <cstdlib>
#include <new>

#include "text/fatal.h"

extern const char kAllocationEntry = 0;

// Every allocation of the program goes through here, so that running out of memory ends it through
// the fatal path with the size asked for. The nothrow forms keep returning null for callers that
// check.
void* operator new(std::size_t bytes) {
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  FailAllocation(bytes);
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes ? bytes : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
