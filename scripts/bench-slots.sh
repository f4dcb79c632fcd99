#!/usr/bin/env bash
# Benchmark, not a test: runs the whole suite once per number of parallel slots given (default
# 4 8 12 16 20 24) and prints, for each, CTest's time, the whole command's time, whether every test
# passed, and what one slot costs: the peak memory (proportional set size, so pages Wine's processes
# share are counted once) of all Wine processes of the slots' prefixes divided by the slots, and the
# disk of one slot's own (what it does not share with the test prefix). Run it on an otherwise idle machine; scripts/test.sh chooses its default
# from what it shows.
#   bash scripts/bench-slots.sh [slots...]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
values=("$@")
[ ${#values[@]} -gt 0 ] || values=(4 8 12 16 20 24)
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# Peak total PSS (kB) of the processes whose WINEPREFIX lies under the build's slots folder,
# sampled every second until the file "$1" exists.
sample_memory() {
  local stop=$1 peak=0 total pid prefix pss
  while [ ! -e "$stop" ]; do
    total=0
    for pid in $(pgrep -f 'wine|\.exe' 2>/dev/null); do
      prefix=$( { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | sed -n 's/^WINEPREFIX=//p')
      case "$prefix" in "$B"/slots/*) ;; *) continue ;; esac
      pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null)
      total=$((total + ${pss:-0}))
    done
    [ "$total" -gt "$peak" ] && peak=$total
    sleep 1
  done
  echo "$peak"
}

printf '%-6s %-10s %-10s %-8s %-14s %s\n' slots ctest whole result 'memory/slot' 'disk/slot'
for n in "${values[@]}"; do
  rm -f "$log/stop"
  sample_memory "$log/stop" >"$log/peak" &
  sampler=$!
  start=$(date +%s)
  JX_TEST_SLOTS=$n bash "$top/scripts/test.sh" >"$log/run-$n.txt" 2>&1
  rc=$?
  whole=$(( $(date +%s) - start ))
  touch "$log/stop"
  wait "$sampler"
  ctest=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec.*/\1/p' "$log/run-$n.txt")
  peak=$(cat "$log/peak")
  # The slot's own disk: du counts a file once, so Wine's files it shares with the test prefix
  # through hard links count with the test prefix, listed first.
  disk=$(du -sm "$B/wineprefix" "$B/slots/0" 2>/dev/null | sed -n 2p | cut -f1)
  printf '%-6s %-10s %-10s %-8s %-14s %s\n' "$n" "${ctest:-?} s" "$whole s" "$([ $rc -eq 0 ] && echo pass || echo FAIL)" \
    "$((peak / n / 1024)) MB" "${disk:-?} MB"
  if [ $rc -ne 0 ]; then grep -E '^[0-9]+% tests passed|\(Failed\)|\(Timeout\)' "$log/run-$n.txt" | sed 's/^/    /'; fi
done
