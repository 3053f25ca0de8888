#!/usr/bin/env bash
# Installs everything the builds and tests need on a fresh Debian machine.
# Idempotent: returns within a second when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev googletest libbenchmark-dev
  g++-mingw-w64-i686-win32 mingw-w64-i686-dev
  g++-mingw-w64-x86-64-win32 mingw-w64-x86-64-dev
  wine wine32:i386 wine64
  xvfb xdotool x11-utils imagemagick locales fonts-wqy-microhei
  python3 curl clang-format
)

missing=()
have_i386=$(dpkg --print-foreign-architectures | grep -qx i386 && echo yes || echo no)
if [ "$have_i386" = yes ]; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
else
  missing=("${packages[@]}")
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  [ "$have_i386" = yes ] || dpkg --add-architecture i386
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine takes the system's code page from the Unix locale: zh_CN.UTF-8 gives 936, and the tests also
# run on en_US (1252), zh_TW (950), ja_JP (932) and hi_IN (65001, Windows' UTF-8 setting). A locale
# that is not generated falls back to 1252 without a word.
missing_locales=()
for locale in zh_CN en_US zh_TW ja_JP hi_IN; do
  locale -a 2>/dev/null | grep -qix "$locale\.utf8" || missing_locales+=("$locale")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  for locale in "${missing_locales[@]}"; do
    grep -q "^$locale.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "$locale.UTF-8 UTF-8" >>/etc/locale.gen
  done
  locale-gen >/dev/null
fi
echo "setup: ready"
