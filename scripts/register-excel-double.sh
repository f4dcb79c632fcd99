#!/usr/bin/env bash
# Registers the Excel automation double (tools/excel_double, build/bin/ExcelDouble.dll) as
# "Excel.Application" in the build's Wine prefix, so that the programs and tests drive it as Excel.
# scripts/make-prefix.sh runs it; it can also be run again on an existing prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
export WINEPREFIX=${WINEPREFIX:-$B/wineprefix} HOME=${HOME:-$B/home} WINEDEBUG=${WINEDEBUG:--all}
dll="$B/bin/ExcelDouble.dll"
if [ ! -f "$dll" ]; then
  echo "register-excel-double: $dll is not built yet; build first, then run this script again" >&2
  exit 0
fi
# The prefix sees the Linux root as drive Z:.
windows_path="Z:${dll//\//\\}"
/usr/lib/wine/wine64 regsvr32 /s "$windows_path"
# regsvr32 /s says nothing either way: check that the class is there.
if ! /usr/lib/wine/wine64 reg query 'HKLM\Software\Classes\Excel.Application\CLSID' >/dev/null 2>&1; then
  echo "register-excel-double: registering $windows_path failed" >&2
  exit 1
fi
