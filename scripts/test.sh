#!/usr/bin/env bash
# The README's test command: installs what is needed, builds, makes a fresh Wine test prefix and
# runs every test under Wine, in parallel: each parallel slot has its own copy of the prefix with
# its own wineserver, and CTest gives every test one slot (resource type "wineprefix").
#   JX_TEST_SLOTS=<n>  number of slots (default: the machine's cores + 2)
# Arguments go to ctest (for example -R Settings).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
"$top/scripts/make-prefix.sh"
. "$top/scripts/wine-env.sh"
unset DISPLAY

slots=${JX_TEST_SLOTS:-$(( $(nproc) + 2 ))}
# Each slot: a copy of the fresh test prefix (about 1 s; a new prefix takes 5 to 13 s). Servers of
# an earlier run that was killed end first.
for ((i = 0; i < slots; i++)); do
  jx_slot_prefix "$B" "$i"
  jx_stop_server
  rm -rf "$B/slots/$i"
  mkdir -p "$HOME"
  cp -a "$B/wineprefix" "$WINEPREFIX"
done
spec="$B/slots/resources.json"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"wineprefix": ['
  for ((i = 0; i < slots; i++)); do printf '%s{"id": "%d", "slots": 1}' "$([ $i -gt 0 ] && echo ', ')" "$i"; done
  printf ']}]}\n'
} >"$spec"

# One wineserver per prefix for the whole run (the test prefix too: CTest lists each program's
# cases in it), all ended at the end.
servers() {
  for ((i = 0; i < slots; i++)); do (jx_slot_prefix "$B" "$i"; "$@") & done
  (jx_test_prefix "$B"; "$@") &
  wait
}
trap 'servers jx_stop_server' EXIT
servers jx_start_server

cd "$B"
ctest --output-on-failure --timeout 300 -j"$slots" --resource-spec-file "$spec" "$@"
