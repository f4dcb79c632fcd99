#!/usr/bin/env bash
# Creates a fresh Wine prefix for this build: null graphics driver (boxes and dialogs block and
# can be driven without a display) and the Excel automation double registered as Excel.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
export WINEPREFIX="$B/wineprefix" HOME="$B/home" WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
wine=/usr/lib/wine/wine64
/usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$HOME"
$wine wineboot -i >/dev/null 2>&1 || true
$wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
if [ -x "$top/scripts/register-excel-double.sh" ]; then "$top/scripts/register-excel-double.sh"; fi
/usr/lib/wine/wineserver -w
