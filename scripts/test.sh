#!/usr/bin/env bash
# The README's test command: installs what is needed, builds, makes a fresh Wine test prefix and
# runs every test under Wine, in parallel: each parallel slot has its own copy of the prefix with
# its own wineserver, and CTest gives every test one slot (resource type "wineprefix").
# The test prefix is made afresh only when the one there was not made from the current scripts,
# Excel double and Wine (a clean clone has none); the slots are fresh copies of it on every run.
#   JX_TEST_SLOTS=<n>  number of slots (default: 12, fewer when memory or disk is short; see default_slots)
#   JX_FRESH_PREFIX=1  a fresh test prefix all the same
# Arguments go to ctest (for example -R Settings).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
# Installs only what is missing; the build is incremental.
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
. "$top/scripts/wine-env.sh"
if ! jx_test_prefix_current "$top" "$B"; then "$top/scripts/make-prefix.sh"; fi
unset DISPLAY

# The suite mostly waits (the programs' own pauses, Excel starts, boxes), so more slots than cores
# pay off until the slots' Wine processes keep the cores busy: on an idle 2-core machine 12 slots
# came within 10 % of the best of 8 to 24 (README, "Why 12"; scripts/bench-slots.sh measures it).
# Each slot is a copy of the test prefix (about 700 MB of disk) with its own wineserver and programs
# (about 50 MB of memory at its peak, reckoned as JX_SLOT_MB for room to spare); the default leaves
# half the free memory and disk free.
JX_SLOT_MB=250
JX_SLOT_DISK_MB=700
default_slots() {
  local memory disk cap
  memory=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo)
  mkdir -p "$B"
  disk=$(df -Pm "$B" | awk 'NR == 2 {print $4}')
  cap=$(( memory / 2 / JX_SLOT_MB ))
  (( disk / 2 / JX_SLOT_DISK_MB < cap )) && cap=$(( disk / 2 / JX_SLOT_DISK_MB ))
  (( cap >= 1 )) || cap=1
  echo $(( cap < 12 ? cap : 12 ))
}
slots=${JX_TEST_SLOTS:-$(default_slots)}
# Each slot: a copy of the fresh test prefix (about 1 s; a new prefix takes 5 to 13 s). Servers of
# an earlier run that was killed end first, and so do the immutable marks (chattr +i) its tests of
# unchangeable folders may have left, which would stop the removal.
for ((i = 0; i < slots; i++)); do
  jx_slot_prefix "$B" "$i"
  jx_stop_server
  [ -d "$B/slots/$i" ] && { chattr -R -f -i "$B/slots/$i" 2>/dev/null || true; }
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
