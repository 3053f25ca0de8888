#!/usr/bin/env bash
# The end-to-end cases that show every window, the fatal box aside (http_fatal_box_test_cp*), on
# Windows systems of other code pages: English (1252), Traditional Chinese (950), Japanese (932) and
# Windows' UTF-8 setting (65001). Every text is read wide and compared in code page 936 by the
# driver; here each window's client area is compared, pixel for pixel, with the run on Simplified
# Chinese Windows (936) made first.
#
#   run_codepages.sh <build dir> <driver.exe> <program.exe> <service port> <artifacts dir>
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1 driver=$2 program=$3 port=$4 artifacts=$5
# Three windows; a full and two sparse details windows; the error window; Ctrl+C in both; the
# service down, with a serial that is not ASCII.
cases='MainWindow.HasItsTitleSizePlaceAndControls:DetailsWindow.*'
cases+=':*EverySample*/F2LJK0XXDTTN:*EverySample*/F17LM2PQFH19:*EverySample*/C8PH6T96DT9Y'
cases+=':ErrorWindow.ShowsItsMessageForAnUnknownSerialAndClosesByButtonOrEsc:Copying.*:ServiceDown.*'

run() {  # <locale> <folder>
  WINE_LOCALE=$1 bash "$here/run_e2e.sh" "$build" "$driver" "$program" "$port" "$2" "$cases"
}

result=0
reference=$artifacts/cp936
echo "== code page 936 (zh_CN.UTF-8): the reference"
run zh_CN.UTF-8 "$reference" || result=1
for system in en_US.UTF-8:1252 zh_TW.UTF-8:950 ja_JP.UTF-8:932 hi_IN.UTF-8:65001; do
  locale=${system%%:*} code_page=${system##*:}
  folder=$artifacts/cp$code_page
  echo "== code page $code_page ($locale)"
  run "$locale" "$folder" || result=1
  for shot in "$reference"/*_client.png; do
    [ -e "$shot" ] || continue
    name=$(basename "$shot")
    if [ ! -e "$folder/$name" ]; then
      echo "codepages: $name: no screenshot on code page $code_page" >&2
      result=1
      continue
    fi
    differing=$(compare -metric AE "$shot" "$folder/$name" null: 2>&1)
    if [ "$differing" != 0 ]; then
      echo "codepages: $name: $differing pixels differ on code page $code_page from 936" >&2
      result=1
    fi
  done
done
exit $result
