#!/usr/bin/env bash
# Creates a fresh test prefix for this build (build/wineprefix; scripts/wine-env.sh): null graphics
# driver (boxes and dialogs block and can be driven without a display) and the Excel automation
# double registered as Excel, checked before use (jx_make_prefix: Wine's services, a running Excel;
# made again when broken; how it went is in build/wineprefix.log). scripts/test.sh copies it into
# one prefix per parallel test slot.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
. "$top/scripts/wine-env.sh"
jx_test_prefix "$B"
# No fingerprint while the prefix is being made: a run that breaks off leaves none.
rm -f "$B/wineprefix.inputs"
jx_make_prefix "$B" jx_test_kind "$top" "$B"
jx_wait_server
jx_prefix_inputs "$top" "$B" >"$B/wineprefix.inputs"
