#!/usr/bin/env bash
# The check every new Wine prefix passes before a test, the demo or the life cycle uses it
# (scripts/wine-env.sh: jx_check_prefix, jx_make_prefix), and that the test prefix passes again
# at the start of every run (jx_ready_test_prefix), on prefixes of its own in the build:
#   - a copy of the build's test prefix passes it;
#   - the same copy with Wine's RpcSs service key deleted (and the registry saved) is refused,
#     and so is its running Excel on its own: the probe cannot register one there;
#   - a prefix that comes out without RpcSs is made again, and the log says why;
#   - one that never comes out whole is refused three times, removed, and the failure names what
#     is missing and the log;
#   - a test prefix that passed its check and the fingerprint of what it was made from, and lost
#     RpcSs afterwards, is made again before a run uses it, and the output and its log say why;
#     one that is whole is kept as it is.
# Two of its prefixes are new ones from Wine (each costs about 8 s of processor time), where a
# prefix is made again after one broken attempt; the others are copies of the test prefix
# (jx_copy_prefix, JX_PREFIX_COPY_OF), where what is shown does not depend on how the prefix came
# to be: the refusals of a prefix its set-up breaks every time, and a test prefix made again.
#   prefix_check.sh <source folder> <build folder>
set -u
top=$1
B=$2
. "$top/scripts/wine-env.sh"
work="$B/prefix-check/${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-none}"
work=${work//[:,]/-}
status=0
fail() { echo "FAIL: $*"; status=1; }
services_key='HKLM\System\CurrentControlSet\Services'
# Every prefix of this check ends with it, whatever happens.
cleanup() {
  for prefix in "$work"/*/wineprefix; do
    [ -d "$prefix" ] && (jx_use_prefix "$prefix" "${prefix%/wineprefix}/home"; jx_stop_server)
  done
  rm -rf "$work"
}
trap cleanup EXIT
cleanup
mkdir -p "$work"

# A copy of the build's test prefix, whole.
jx_use_prefix "$work/copy/wineprefix" "$work/copy/home"
mkdir -p "$HOME"
jx_copy_prefix "$B/wineprefix" "$WINEPREFIX"
if ! verdict=$(jx_check_prefix "$B"); then fail "a copy of the test prefix was refused: $verdict"; fi

# The same copy without RpcSs, saved as Wine saves it.
"$JX_WINE" reg delete "$services_key\\RpcSs" /f >/dev/null 2>&1 || fail "RpcSs could not be deleted from the copy"
jx_wait_server
grep -q '^\[System\\\\CurrentControlSet\\\\Services\\\\RpcSs\]' "$WINEPREFIX/system.reg" &&
  fail "the copy's system.reg still holds RpcSs"
if verdict=$(jx_check_prefix "$B"); then
  fail "a prefix without RpcSs was accepted"
elif [[ $verdict != *"Wine's services are not installed"*RpcSs* ]]; then
  fail "the refusal does not name RpcSs: $verdict"
fi
if probe=$("$JX_WINE" "$B/tools/ExcelDoubleProbe.exe" 2>&1); then
  fail "the probe found a running Excel in a prefix without RpcSs: $probe"
fi
jx_stop_server

# set-ups for jx_make_prefix: the test prefix's kind, then without RpcSs on the first attempt only
# (broken_once) or on every attempt (broken_always).
without_rpcss() {
  jx_test_kind "$top" "$B" && "$JX_WINE" reg delete "$services_key\\RpcSs" /f
}
broken_once() {
  if [ -e "$work/once/broken-before" ]; then jx_test_kind "$top" "$B"; else touch "$work/once/broken-before" && without_rpcss; fi
}

jx_use_prefix "$work/once/wineprefix" "$work/once/home"
mkdir -p "$work/once"
if ! jx_make_prefix "$B" broken_once 2>"$work/once.err"; then
  fail "a prefix broken once was not made again:"; sed 's/^/    /' "$work/once.err"
else
  log=$(jx_prefix_log)
  grep -q '^== refused: .*RpcSs' "$log" || fail "the log does not say why the first prefix was refused"
  grep -q '^== attempt 2 of 3' "$log" || fail "the log shows no second attempt"
  grep -q '^== checked' "$log" || fail "the log does not show the second prefix checked"
  "$JX_WINE" reg query "$services_key\\RpcSs" >/dev/null 2>&1 || fail "the prefix made again lacks RpcSs"
fi
jx_stop_server

# Each attempt's new prefix is a copy of the test prefix, which its set-up then breaks: the same
# refusals as with a new prefix from Wine, at a fraction of the cost (the case above makes its two
# with Wine, so that making again is shown with Wine's own making).
jx_use_prefix "$work/always/wineprefix" "$work/always/home"
if (
  export JX_PREFIX_COPY_OF="$B/wineprefix"
  jx_make_prefix "$B" without_rpcss
) 2>"$work/always.err"; then
  fail "a prefix that never came out whole was accepted"
else
  log=$(jx_prefix_log)
  message=$(cat "$work/always.err")
  [[ $message == *RpcSs* && $message == *"$log"* ]] || fail "the failure does not name RpcSs and the log: $message"
  [ "$(grep -c '^== refused: ' "$log")" = 3 ] || fail "not refused three times:"$'\n'"$(cat "$log")"
  [ -e "$WINEPREFIX" ] && fail "the broken prefix is still there"
fi

# A build folder of its own whose test prefix passed its check and has the fingerprint of the
# current inputs, and then lost RpcSs (as when a test program ran in it directly).
build="$work/build"
mkdir -p "$build"
ln -s "$B/tools" "$build/tools"
jx_test_prefix "$build"
mkdir -p "$HOME"
jx_copy_prefix "$B/wineprefix" "$WINEPREFIX"
jx_prefix_inputs "$top" "$build" >"$build/wineprefix.inputs"
jx_test_prefix_current "$top" "$build" || fail "the copied prefix's fingerprint is not current"
"$JX_WINE" reg delete "$services_key\\RpcSs" /f >/dev/null 2>&1 || fail "RpcSs could not be deleted from the test prefix"
jx_wait_server
# Made again as a copy: Wine's own making again is shown above.
if ! (export JX_PREFIX_COPY_OF="$B/wineprefix"; jx_ready_test_prefix "$top" "$build") >"$work/ready.out" 2>&1; then
  fail "a test prefix that lost RpcSs was not made again:"; sed 's/^/    /' "$work/ready.out"
else
  log=$(jx_prefix_log)
  grep -q "failed its check.*RpcSs" "$work/ready.out" || fail "the output does not say why the test prefix is made again: $(cat "$work/ready.out")"
  head -1 "$log" | grep -q '^== made because the one there failed its check.*RpcSs' ||
    fail "the log does not start with why the test prefix was made again:"$'\n'"$(cat "$log")"
  grep -q '^== checked' "$log" || fail "the log does not show the new test prefix checked"
  "$JX_WINE" reg query "$services_key\\RpcSs" >/dev/null 2>&1 || fail "the test prefix made again lacks RpcSs"
  jx_stop_server
  jx_wait_server
  jx_test_prefix_current "$top" "$build" || fail "the test prefix made again has no current fingerprint"
  # Whole and current: kept as it is, its log too.
  before=$(stat -c %i "$WINEPREFIX/drive_c/windows"; cat "$log")
  (jx_ready_test_prefix "$top" "$build") >"$work/kept.out" 2>&1 || fail "a whole test prefix was refused: $(cat "$work/kept.out")"
  [ "$(stat -c %i "$WINEPREFIX/drive_c/windows"; cat "$log")" = "$before" ] || fail "a whole, current test prefix was made again"
  [ -s "$work/kept.out" ] && fail "keeping a whole test prefix says: $(cat "$work/kept.out")"
fi
jx_stop_server

[ $status = 0 ] && echo "The prefix check refuses a prefix without Wine's services and makes it again."
exit $status
