#!/usr/bin/env python3
"""Checks that every function a Windows program (and each library it carries) imports from the
system exists on every Windows we support, from XP SP3 on.

An import passes when
  (a) the MinGW-w64 headers declare it with _WIN32_WINNT and WINVER at 0x0501 (Windows XP),
  (b) it is not one of the comctl32 helpers that some shipping comctl32 exports by ordinal only, and
  (c) its library is one that every supported Windows loads from the system folder whatever lies
      beside the program: any other is looked for in the program's folder first, where a library of
      that name may be waiting (a downloads folder), and must be bound at run time from the system
      folder instead.
Wine exports all of these by name whatever Windows it reports, and prefers its own libraries, so
only a check like this one shows an import that would keep the program from loading on a real
Windows, or load a stranger's code into it.

  audit_imports.py --objdump OBJDUMP --cc CC FILE...
  audit_imports.py --objdump OBJDUMP --cc CC --expect-caught NAME... -- FILE...
The second form checks the audit itself: it passes only when each NAME is reported.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

# comctl32 5.82, which a program without a manifest gets, exports these by ordinal only on
# current Windows 11 (and did so on XP before SP1): a by-name import fails to load there.
ORDINAL_ONLY = {
    "comctl32.dll": {
        "SetWindowSubclass": 410,
        "GetWindowSubclass": 411,
        "RemoveWindowSubclass": 412,
        "DefSubclassProc": 413,
    },
}


def read_protected_libraries():
    """The libraries every supported Windows takes from its own folder (protected_libraries.txt)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "protected_libraries.txt")
    with open(path, encoding="utf-8") as f:
        return {line.strip().lower() for line in f if line.strip() and not line.startswith("#")}


PROTECTED_EVERYWHERE = read_protected_libraries()

# Headers that declare what our programs may import.
HEADERS = """
#include <windows.h>
#include <commctrl.h>
#include <wininet.h>
#include <shellapi.h>
#include <ole2.h>
#include <olectl.h>
#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <locale.h>
#include <signal.h>
#include <time.h>
#include <math.h>
#include <ctype.h>
#include <errno.h>
#include <malloc.h>
#include <process.h>
#include <setjmp.h>
#include <io.h>
#include <fcntl.h>
#include <float.h>
"""

# The C runtime's start-up and exit entries that the compiler's own start code imports from
# msvcrt.dll. No public header declares them; every msvcrt.dll since Windows 2000 exports them.
CRT_STARTUP = {
    "__getmainargs", "__wgetmainargs", "__initenv", "__winitenv", "__set_app_type",
    "__setusermatherr", "__p__acmdln", "__p__wcmdln", "__p__commode", "__p__fmode",
    "__p___argc", "__p___argv", "__p___wargv", "__p__environ", "__p__wenviron",
    "__lconv_init", "__dllonexit", "__iob_func", "__mb_cur_max", "__lc_codepage",
    "___lc_codepage_func", "___mb_cur_max_func", "_amsg_exit", "_initterm", "_lock",
    "_unlock", "_onexit", "_cexit", "_exit", "_iob", "_acmdln", "_commode", "_fmode",
    "_errno", "__C_specific_handler", "_XcptFilter", "__badioinfo", "__pioinfo",
    "_fpreset", "_setjmp", "_setjmp3", "longjmp", "_CxxThrowException", "__CxxFrameHandler",
}


def read_imports(objdump, path):
    """[(dll, name or None, ordinal or None)] of one PE file."""
    dump = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    imports, dll = [], None
    for line in dump.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1).lower()
            continue
        if not line.strip():
            dll = None  # a DLL's list ends with a blank line
            continue
        if dll is None:
            continue
        m = re.match(r"\s*[0-9a-fA-F]+\s+(\d+)\s+(\S+)?\s*$", line)
        if not m:
            continue
        hint, name = m.group(1), m.group(2)
        if name in (None, "<none>"):
            imports.append((dll, None, int(hint)))
        else:
            imports.append((dll, name, None))
    return imports


def undeclared(cc, names):
    """The names that the headers do not declare for Windows XP."""
    body = "".join(f"  (void)&{n};\n" for n in sorted(names))
    source = HEADERS + "void audit(void) {\n" + body + "}\n"
    with tempfile.NamedTemporaryFile("w", suffix=".c", delete=False) as f:
        f.write(source)
        path = f.name
    try:
        result = subprocess.run(
            [cc, "-fsyntax-only", "-x", "c", "-D_WIN32_WINNT=0x0501", "-DWINVER=0x0501",
             "-Werror=implicit-function-declaration", "-fmax-errors=0", path],
            capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
    finally:
        os.unlink(path)
    missing = set(re.findall(r"error: '(\w+)' undeclared", result.stderr))
    if result.returncode != 0 and not missing:
        sys.exit("audit: the compiler failed on the header check:\n" + result.stderr)
    return missing


def audit(objdump, cc, files):
    """Findings as lines 'file: dll!name: why'."""
    found, to_declare = [], {}
    ours = {os.path.basename(f).lower() for f in files}
    for path in files:
        unprotected = set()
        for dll, name, ordinal in read_imports(objdump, path):
            if dll in ours:
                continue
            if dll not in PROTECTED_EVERYWHERE and dll not in unprotected:
                unprotected.add(dll)
                found.append(f"{path}: {dll}!{name or ordinal}: {dll} is not a library every "
                             "Windows takes from the system folder only; a copy beside the "
                             "program would be loaded instead: bind it at run time from the "
                             "system folder")
            if name is None:
                continue  # an import by ordinal does not depend on the export's name
            if name in ORDINAL_ONLY.get(dll, {}):
                found.append(f"{path}: {dll}!{name}: exported by ordinal only "
                             f"({ORDINAL_ONLY[dll][name]}) by comctl32 5.82 on current Windows 11")
                continue
            if dll == "msvcrt.dll" and name in CRT_STARTUP:
                continue
            to_declare.setdefault(name, []).append((path, dll))
    for name in sorted(undeclared(cc, to_declare)):
        for path, dll in to_declare[name]:
            found.append(f"{path}: {dll}!{name}: not declared for Windows XP "
                         "(_WIN32_WINNT 0x0501); bind it at run time where it exists")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--cc", required=True)
    parser.add_argument("--expect-caught", nargs="+", default=None)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    found = audit(args.objdump, args.cc, args.files)
    for line in found:
        print(line)
    if args.expect_caught is not None:
        missed = [n for n in args.expect_caught if not any(f"!{n}:" in line for line in found)]
        if missed:
            sys.exit("audit: failed to report " + ", ".join(missed))
        print(f"audit: reported all of {', '.join(args.expect_caught)}")
        return 0
    if found:
        sys.exit(f"audit: {len(found)} import(s) that not every supported Windows has")
    print(f"audit: every import of {', '.join(os.path.basename(f) for f in args.files)} "
          "exists from Windows XP SP3 on")
    return 0


if __name__ == "__main__":
    sys.exit(main())
