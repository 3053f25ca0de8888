#!/usr/bin/env python3
"""Checks of the release package.

    check_release.py package <build tree> <win32 or win64> <work dir>
        CPack's zip of that tree: named for its version and platform, "sample" in the name and the
        text exactly when the program asks this machine, the checksum file right, and a README.txt
        in UTF-8 with a byte-order mark and CRLF beside the program.
    check_release.py reproducible <source dir> <toolchain file> <win32 or win64> <work dir>
        The sources copied to two folders of different lengths, each built with the package command
        a while apart: the program, its skin library and the zip are the same bytes. A build for a
        real lookup service is not called a sample.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import time
import zipfile

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def cache_value(tree, name):
    with open(os.path.join(tree, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].rstrip("\n")
    return None


def is_sample(host):
    return re.match(r"^(127\.[0-9.]+|localhost|\[::1\])(:[0-9]+)?$", host) is not None


def make_package(tree, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    subprocess.run(["cpack", "--config", os.path.join(tree, "CPackConfig.cmake"), "-B", out],
                   check=True, stdout=subprocess.DEVNULL)
    zips = [f for f in os.listdir(out) if f.endswith(".zip")]
    expect(len(zips) == 1, "one zip (are: %r)" % zips)
    return os.path.join(out, zips[0]) if zips else None


def check_package(tree, platform, out):
    package = make_package(tree, out)
    if not package:
        return
    host = cache_value(tree, "LOOKUP_HOST")
    version = cache_value(tree, "CMAKE_PROJECT_VERSION")
    sample = is_sample(host)
    name = os.path.basename(package)
    wanted = "SerialLookup-%s-%s%s.zip" % (version, platform, "-sample" if sample else "")
    expect(name == wanted, "the zip is %s (is %s)" % (wanted, name))

    with open(package + ".sha256", encoding="ascii") as f:
        digest, listed = f.read().split()
    with open(package, "rb") as f:
        expect(hashlib.sha256(f.read()).hexdigest() == digest, "the checksum file's SHA-256")
    expect(listed == name, "the checksum file names the zip")

    with zipfile.ZipFile(package) as z:
        expect(z.testzip() is None, "the zip reads back")
        folder = name[:-len(".zip")]
        names = sorted(z.namelist())
        expect(names == [folder + "/README.txt", folder + "/serial_lookup.exe"],
               "the program and README.txt in one folder (are: %r)" % names)
        program = z.read(folder + "/serial_lookup.exe")
        readme = z.read(folder + "/README.txt")
    with open(os.path.join(tree, "shell", "serial_lookup.exe"), "rb") as f:
        expect(program == f.read(), "the zip's program is the tree's")

    expect(readme.startswith(b"\xef\xbb\xbf"), "README.txt starts with the UTF-8 byte-order mark")
    expect(b"\n" not in readme.replace(b"\r\n", b""), "README.txt ends every line with CRLF")
    text = readme.decode("utf-8-sig")
    for needed in (host, r"C:\Windows\jedata.dll", r"C:\Windows\win8.she", "%TEMP%",
                   r"%LOCALAPPDATA%\VirtualStore\Windows\win8.she",
                   "Windows XP SP3", "Windows 11", "serial_lookup.exe", "查询", "lookup",
                   "系统文件夹", "system folder only"):
        expect(needed in text, "README.txt mentions %r" % needed)
    expect(("sample" in text) == sample and ("示例" in text) == sample,
           "README.txt says sample in both languages exactly when the host is this machine")


def copy_sources(source, to):
    """The files git knows (committed or not, ignored ones left out), else the whole folder."""
    listing = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], capture_output=True)
    if listing.returncode != 0:
        shutil.copytree(source, to, ignore=shutil.ignore_patterns("build", ".git"))
        return
    for relative in filter(None, listing.stdout.decode().split("\0")):
        if os.path.isfile(os.path.join(source, relative)):
            os.makedirs(os.path.dirname(os.path.join(to, relative)), exist_ok=True)
            shutil.copy2(os.path.join(source, relative), os.path.join(to, relative))


def build_release(source, toolchain, tree, extra=()):
    subprocess.run(["cmake", "-G", "Ninja", "-S", source, "-B", tree,
                    "-DCMAKE_TOOLCHAIN_FILE=" + toolchain, "-DCMAKE_BUILD_TYPE=Release", *extra],
                   check=True, stdout=subprocess.DEVNULL)


def check_reproducible(source, toolchain, platform, work):
    shutil.rmtree(work, ignore_errors=True)
    # The commit's time, as the package command takes it from git, for copies that have no git.
    if "SOURCE_DATE_EPOCH" not in os.environ:
        stamp = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                               capture_output=True, text=True)
        if stamp.returncode == 0 and stamp.stdout.strip():
            os.environ["SOURCE_DATE_EPOCH"] = stamp.stdout.strip()
    trees = []
    for i, folder in enumerate(("a", "a-second-folder/longer-name")):
        if i:
            time.sleep(2)  # another second on every clock
        copy = os.path.join(work, folder, "src")
        copy_sources(source, copy)
        tree = os.path.join(work, folder, "build")
        build_release(copy, toolchain, tree)
        subprocess.run(["cmake", "--build", tree, "--target", "package", "--", "-j2"], check=True,
                       stdout=subprocess.DEVNULL)
        trees.append(tree)

    def read(tree, *parts):
        matches = [p for p in os.listdir(tree) if p.endswith(".zip")] if not parts else None
        path = os.path.join(tree, *(parts or matches[:1]))
        with open(path, "rb") as f:
            return f.read()

    for what, parts in (("the program", ("shell", "serial_lookup.exe")),
                        ("the skin library", ("skin", "jedata.dll")), ("the zip", ())):
        first, second = read(trees[0], *parts), read(trees[1], *parts)
        expect(first == second, "%s is the same bytes in both folders (%d and %d bytes)" %
               (what, len(first), len(second)))
    for tree in trees:
        for library in (("shell", "serial_lookup.exe"), ("skin", "jedata.dll")):
            expect(os.path.basename(work).encode() not in read(tree, *library),
                   "no build folder in %s" % library[-1])

    # A build for a real service: configured only, as the name and text come from configuring.
    real = os.path.join(work, "real")
    build_release(os.path.join(work, "a", "src"), toolchain, real,
                  ["-DLOOKUP_HOST=lookup.tovik.example"])
    with open(os.path.join(real, "CPackConfig.cmake"), encoding="utf-8") as f:
        named = re.search(r'set\(CPACK_PACKAGE_FILE_NAME "([^"]*)"\)', f.read())
    wanted = "SerialLookup-%s-%s" % (cache_value(real, "CMAKE_PROJECT_VERSION"), platform)
    expect(named and named.group(1) == wanted,
           "a build for a real service is named without sample (is %r)" % (named and named.group(1)))
    with open(os.path.join(real, "release", "README.txt"), encoding="utf-8-sig") as f:
        text = f.read()
    expect("lookup.tovik.example" in text and "sample" not in text and "示例" not in text,
           "a build for a real service is no sample")


def main():
    mode = sys.argv[1]
    if mode == "package":
        check_package(sys.argv[2], sys.argv[3], sys.argv[4])
    elif mode == "reproducible":
        check_reproducible(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
    else:
        sys.exit("unknown mode %s" % mode)
    for failure in failures:
        print("FAILED: " + failure)
    print("release %s: %s" % (mode, "failed" if failures else "as expected"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
