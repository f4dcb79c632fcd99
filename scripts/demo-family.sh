#!/usr/bin/env bash
# Seeds the demo product family into a Wine prefix ($WINEPREFIX, default the demo prefix
# build/demo-prefix): Zadavo, Dode and Veded active, Vurev and Turbolizer paused, Doved and Dida not
# installed; their folders with add-in files under C:\ProgramData\vorn, 64-bit Microsoft 365's Excel
# folder C:\Program Files\Microsoft Office\root\Office16 with XLSTART (registered as Office 16 in
# the 64-bit view), JXPackages.exe in C:\ProgramData and the Excel double's command bars. The seeder
# (tools/robot/demo_family.cpp) reads the product catalog, so names are never repeated here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
. "$top/scripts/wine-env.sh"
if [ -z "${WINEPREFIX:-}" ]; then jx_demo_prefix "$B"; fi
seeder="$B/tools/demo_family.exe"
if [ ! -f "$seeder" ]; then
  echo "demo-family: $seeder is not built yet (scripts/build.sh demo)" >&2
  exit 1
fi
echo "Demo product family in $WINEPREFIX:"
"$JX_WINE" "Z:${seeder//\//\\}" | tr -d '\r'
