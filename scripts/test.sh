#!/usr/bin/env bash
# The README's test command: installs what is needed, builds, makes a fresh Wine prefix and runs
# every test under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
"$top/scripts/make-prefix.sh"
export WINEPREFIX="$B/wineprefix" HOME="$B/home" WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
unset DISPLAY
# One wineserver for the whole run, started with no inherited descriptors, so that each test does
# not pay for a server start and no test inherits a lock.
( exec </dev/null >/dev/null 2>&1; /usr/lib/wine/wineserver -p; /usr/lib/wine/wine64 wineboot ) || true
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
cd "$B"
ctest --output-on-failure --timeout 300 "$@"
