#!/usr/bin/env bash
# The README's test command: installs what is needed, builds, makes or checks the Wine test prefix
# and runs every test under Wine, in parallel: each parallel slot has its own copy of the prefix
# with its own wineserver, and CTest gives every test one slot (resource type "wineprefix").
# The test prefix is made afresh when the one there was not made from the current scripts, Excel
# double and Wine (a clean clone has none), and made again when it fails its check at the start of
# the run; the slots are fresh copies of it on every run, which share Wine's own files with it
# through hard links (jx_copy_prefix), and the run fails when the test prefix changed meanwhile.
#   JX_TEST_SLOTS=<n>  number of slots (default: 12, fewer when memory or disk is short; see default_slots)
#   JX_FRESH_PREFIX=1  a fresh test prefix all the same
#   JX_TEST_BATCH=<n>  cases of a test program run in one process (default: the build's JX_TEST_BATCH;
#                      with arguments, 1)
#   JX_PIN_SLOTS=0     a slot's processes may run on any processor (default: each slot's on one)
# Arguments go to ctest (for example -R Settings). With arguments each case is a CTest test of its
# own, named after it, so that a selection by a case's name finds it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
# Installs only what is missing; the build is incremental.
"$top/scripts/deps.sh"
. "$top/scripts/wine-env.sh"
unset DISPLAY
# What the test prefix and the slots need comes first (the Excel double, its probe, the desktop
# holder: seconds); the prefix and the slots are then made while the rest builds (see prepare below).
"$top/scripts/build.sh" test_prefix_tools

# The suite mostly waits (the programs' own pauses, Excel starts, boxes), so more slots than cores
# pay off until the slots' Wine processes keep the cores busy: on an idle 2-core machine 12 slots
# came within 10 % of the best of 8 to 24 (README, "Why 12"; scripts/bench-slots.sh measures it).
# Each slot is a copy of the test prefix that shares Wine's files with it (about 10 MB of disk of
# its own, reckoned as JX_SLOT_DISK_MB with room for what the tests write) with its own wineserver
# and programs (about 50 MB of memory at its peak, reckoned as JX_SLOT_MB for room to spare); the
# default leaves half the free memory and disk free.
JX_SLOT_MB=250
JX_SLOT_DISK_MB=100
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
# Prefixes for at least two slots, however many tests run at once: the check that the slots are
# apart (slot_isolation) takes two.
prefixes=$(( slots < 2 ? 2 : slots ))
# Each slot: a copy of the test prefix (jx_copy_prefix: real folders, Wine's own files hard links to
# the test prefix's, every other file its own; under a second, where a whole copy took one and a
# new prefix 5 to 13). Slot "list" is where CTest lists each test program's cases (JX_UNTESTED_SLOT),
# so that nothing runs in the test prefix itself. Servers of an earlier run that was killed end
# first, and so do the immutable marks (chattr +i) its tests of unchangeable folders may have left,
# which would stop the removal; slots beyond this run's number go too.
slot_names=(list)
for ((i = 0; i < prefixes; i++)); do slot_names+=("$i"); done
spec="$B/slots/resources.json"
manifest="$B/slots/test-prefix.manifest"

# One wineserver per slot for the whole run, all ended at the end, each with the program that holds
# its desktop open between tests (jx_start_server), on the slot's processor (jx_pin_slot). None in
# the test prefix: nothing runs there while the slots share its files.
servers() {
  for name in "${slot_names[@]}"; do (jx_slot_prefix "$B" "$name"; jx_pin_slot "$name"; "$@") & done
  wait
}
trap 'servers jx_stop_server' EXIT

# prepare: the test prefix made or checked, the slots copied from it, their servers started and the
# test prefix's manifest taken. It needs only what test_prefix_tools built, so it runs while the
# test programs build (about half a minute that no longer waits for the build).
prepare() {
  jx_ready_test_prefix "$top" "$B"
  shopt -s nullglob
  for old in "$B"/slots/*/; do
    old=${old%/}
    jx_use_prefix "$old/wineprefix" "$old/home"
    jx_stop_server
    chattr -R -f -i "$old" 2>/dev/null || true
    rm -rf "$old"
  done
  shopt -u nullglob
  for name in "${slot_names[@]}"; do
    jx_slot_prefix "$B" "$name"
    mkdir -p "$HOME"
    jx_copy_prefix "$B/wineprefix" "$WINEPREFIX"
  done
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"wineprefix": ['
    for ((i = 0; i < prefixes; i++)); do printf '%s{"id": "%d", "slots": 1}' "$([ $i -gt 0 ] && echo ', ')" "$i"; done
    printf ']}]}\n'
  } >"$spec"
  servers jx_start_server "$B/tools/DesktopHolder.exe"

  # The test prefix as the run starts, compared with it when the run ends: a test that wrote in place
  # into one of Wine's files, which the slots share with the test prefix through hard links, or that
  # ran in the test prefix itself, changed it for every later slot and run; the run fails and names
  # what changed.
  jx_prefix_manifest "$B/wineprefix" >"$manifest"
}

prepare &
prepared=$!
build=0
"$top/scripts/build.sh" || build=$?
prepare_status=0
wait $prepared || prepare_status=$?
[ $build -eq 0 ] || exit $build
[ $prepare_status -eq 0 ] || { echo "The test prefix or its slots could not be prepared (exit $prepare_status)" >&2; exit $prepare_status; }

export JX_UNTESTED_SLOT=list
if [ $# -gt 0 ]; then export JX_TEST_BATCH=${JX_TEST_BATCH:-1}; fi
cd "$B"
status=0
ctest --output-on-failure --timeout 300 -j"$slots" --resource-spec-file "$spec" "$@" || status=$?
if ! changes=$(diff "$manifest" <(jx_prefix_manifest "$B/wineprefix")); then
  echo "FAIL: the test prefix $B/wineprefix changed during the run (< before, > after):" >&2
  printf '%s\n' "$changes" | head -40 >&2
  status=1
fi
exit $status
