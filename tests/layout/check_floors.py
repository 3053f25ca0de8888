#!/usr/bin/env python3
"""Includes run one way, down the floors: a file includes only its own folder and what lies below.

    check_floors.py <source root>            checks the tree
    check_floors.py --self-test              checks that the check catches a file reaching up
"""
import os
import re
import sys
import tempfile

# From the top down. A folder may include itself and any folder after it; tests/, fuzz/ and bench/
# stand above the house and may include all of it.
FLOORS = ["shell", "ui", "app", "http", "lookup", "platform", "text"]
# The core builds on the host and knows nothing of Windows.
CORE = {"text", "lookup"}
# Parts of a floor that are the platform's side of it: allowed one floor further down.
PLATFORM_SIDES = {"http/win32": ["platform"]}
SOURCES = (".cpp", ".h", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)


def floor_of(relative):
    top = relative.split("/", 1)[0]
    return top if top in FLOORS else None


def allowed(relative, floor):
    below = FLOORS[FLOORS.index(floor):]
    for side, extra in PLATFORM_SIDES.items():
        if relative.startswith(side + "/"):
            below = below + extra
    return below


def faults_in(root):
    faults = []
    for folder in FLOORS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(base, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                if "/tests/" in relative:
                    continue  # a folder's own tests drive it from above
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                ok = allowed(relative, folder)
                for included in INCLUDE.findall(text):
                    target = floor_of(included)
                    if target and target not in ok:
                        faults.append(f"{relative}: includes {included}, a floor above {folder}/")
                    if folder in CORE and included.lower() in ("windows.h", "wininet.h", "ole2.h"):
                        faults.append(f"{relative}: the core includes {included}")
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        cases = [("http/reach.cpp", '#include "shell/apply_skin.h"\n', True),
                 ("platform/reach.cpp", '#include "app/toolkit/dpi.h"\n', True),
                 ("lookup/reach.cpp", "#include <windows.h>\n", True),
                 ("http/win32/ok.cpp", '#include "platform/library_table.h"\n', False),
                 ("http/ok.cpp", '#include "text/text.h"\n', False),
                 ("ui/ok.cpp", '#include "app/toolkit/toolkit.h"\n', False)]
        for relative, text, _ in cases:
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as f:
                f.write(text)
        found = "\n".join(faults_in(root))
        wrong = [r for r, _, caught in cases if (r + ":" in found) != caught]
        if wrong:
            print("floors: the check is wrong about " + ", ".join(wrong))
            return 1
    print("floors: the check catches every file that reaches up")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    faults = faults_in(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("floors: every include runs down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
