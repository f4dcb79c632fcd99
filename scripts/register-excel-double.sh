#!/usr/bin/env bash
# Registers the Excel automation double (tools/excel_double, build/tools/ExcelDouble.dll) as
# "Excel.Application" in a Wine prefix ($WINEPREFIX, default the build's test prefix), so that the
# programs and tests drive it as Excel. scripts/make-prefix.sh and scripts/run.sh run it; it can
# also be run again on an existing prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
. "$top/scripts/wine-env.sh"
if [ -z "${WINEPREFIX:-}" ]; then jx_test_prefix "$B"; fi
dll="$B/tools/ExcelDouble.dll"
if [ ! -f "$dll" ]; then
  echo "register-excel-double: $dll is not built yet (scripts/build.sh)" >&2
  exit 1
fi
# The prefix sees the Linux root as drive Z:.
windows_path="Z:${dll//\//\\}"
"$JX_WINE" regsvr32 /s "$windows_path"
# regsvr32 /s says nothing either way: check that the class is there.
if ! "$JX_WINE" reg query 'HKLM\Software\Classes\Excel.Application\CLSID' >/dev/null 2>&1; then
  echo "register-excel-double: registering $windows_path failed" >&2
  exit 1
fi
