// The C++ library's errors (a size beyond what a container can hold, a failed allocation) end in
// the program's fatal path. Defined here, the library's own throwing versions are never linked in,
// and with them neither its exception runtime nor the unwind tables of a program that catches
// nothing.
#include <bits/functexcept.h>  // their declarations, which these must match

#include "text/fatal.h"

namespace std {

void __throw_bad_alloc() { RaiseFatal("bad_alloc", 0); }
void __throw_bad_array_new_length() { RaiseFatal("bad_array_new_length", 0); }
void __throw_length_error(const char* what) { RaiseFatal(what ? what : "length_error", 0); }
void __throw_logic_error(const char* what) { RaiseFatal(what ? what : "logic_error", 0); }
void __throw_out_of_range_fmt(const char* format, ...) {
  RaiseFatal(format ? format : "out_of_range", 0);
}

}  // namespace std
