#!/usr/bin/env bash
# The check every new Wine prefix passes before a test, the demo or the life cycle uses it
# (scripts/wine-env.sh: jx_check_prefix, jx_make_prefix), on prefixes of its own in the build:
#   - a copy of the build's test prefix passes it;
#   - the same copy with Wine's RpcSs service key deleted (and the registry saved) is refused,
#     and so is its running Excel on its own: the probe cannot register one there;
#   - a prefix that comes out without RpcSs is made again, and the log says why;
#   - one that never comes out whole is refused three times, removed, and the failure names what
#     is missing and the log.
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
cp -a "$B/wineprefix" "$WINEPREFIX"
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

jx_use_prefix "$work/always/wineprefix" "$work/always/home"
if jx_make_prefix "$B" without_rpcss 2>"$work/always.err"; then
  fail "a prefix that never came out whole was accepted"
else
  log=$(jx_prefix_log)
  message=$(cat "$work/always.err")
  [[ $message == *RpcSs* && $message == *"$log"* ]] || fail "the failure does not name RpcSs and the log: $message"
  [ "$(grep -c '^== refused: ' "$log")" = 3 ] || fail "not refused three times:"$'\n'"$(cat "$log")"
  [ -e "$WINEPREFIX" ] && fail "the broken prefix is still there"
fi

[ $status = 0 ] && echo "The prefix check refuses a prefix without Wine's services and makes it again."
exit $status
