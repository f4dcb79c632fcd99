# The Wine environment of this project, sourced by the scripts and by the CTest wrapper
# (build/wine-run.sh): where Wine is, what every Wine process gets, the build's prefixes, their
# servers, and making a fresh prefix. POSIX sh, so that any shell can source it.
#
#   . scripts/wine-env.sh
#   jx_test_prefix "$B"      # or jx_slot_prefix "$B" 3, jx_demo_prefix "$B", jx_use_prefix DIR HOME
#   jx_make_prefix "$B" setup  # a new prefix there, set up by the command and checked
#   "$JX_WINE" program.exe

# Debian's wine64 puts no `wine` on PATH.
JX_WINE=/usr/lib/wine/wine64
JX_WINESERVER=/usr/lib/wine/wineserver

export WINEDEBUG="${WINEDEBUG:--all}"
# Wine takes the system's ANSI code page from the Unix locale (pl_PL gives 1250, C and en_US 1252).
# One fixed locale, so that every run has the Western European code page 1252, where the "Ł" of
# the tests' user "Łukasz" does not exist: a call through an ANSI form would show it as "?".
export LC_ALL=C.UTF-8
# No menu entries or file associations on the Linux desktop; no .NET or browser engine installs. No
# USB bus driver: nothing here uses a USB device, and in every Wine session it started a thread that
# took about 0.17 s of processor time (7.5 s over one run of the suite, measured).
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=;wineusb.sys=d"

# jx_use_prefix <prefix> <home>: the prefix the following Wine commands use, and the HOME it links
# the user's folders to (kept inside the build folder, never the real home).
jx_use_prefix() {
  export WINEPREFIX="$1" HOME="$2"
}

# The build's prefixes (argument: the build folder):
# the test prefix, made by scripts/make-prefix.sh; what tests run in outside a parallel run.
jx_test_prefix() { jx_use_prefix "$1/wineprefix" "$1/home"; }
# the prefix of parallel test slot <n>: a copy of the test prefix (scripts/test.sh).
jx_slot_prefix() { jx_use_prefix "$1/slots/$2/wineprefix" "$1/slots/$2/home"; }
# the demo prefix of scripts/run.sh.
jx_demo_prefix() { jx_use_prefix "$1/demo-prefix" "$1/demo-home"; }

# jx_pin_slot <slot>: keeps this shell, and every process it starts from then on, on one processor:
# slot n's on processor n modulo the processors there are (a slot's server and services, its
# tests' programs and what they start). A Wine program hands each request to its slot's server and
# waits for the answer; on two processors each hand-over woke the other one, which costs a virtual
# machine dearly, while on one it is a plain switch. Measured on 2 cores, the hostile-machine cases
# (JX_TEST_BATCH=10 scripts/test.sh -R Hostile, 4 runs each, alternating): 139 to 159 core-seconds
# and 91 to 102 s with the slots kept apart, 161 to 181 and 99 to 108 s without. Not for a slot
# that is not a number (the listing's); JX_PIN_SLOTS=0 turns it off; where the processor cannot be
# chosen the processes run anywhere, as before.
jx_pin_slot() {
  [ "${JX_PIN_SLOTS:-1}" = 1 ] && [[ ${1:-} =~ ^[0-9]+$ ]] || return 0
  taskset -cp "$(($1 % $(nproc)))" "$BASHPID" >/dev/null 2>&1 || true
}

# jx_ctest_slot: the number of the slot CTest gave the test that runs this (nothing outside one).
jx_ctest_slot() {
  jx_ctest=${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-}
  [ -n "$jx_ctest" ] || return 0
  jx_ctest=${jx_ctest#*id:}
  echo "${jx_ctest%%,*}"
}

# Inside a test, whatever reads this file keeps to its slot's processor, with everything it starts:
# the test programs (through the wrapper) and the checks that make Wine prefixes of their own alike.
jx_pin_slot "$(jx_ctest_slot)"

# jx_ctest_prefix <build>: inside a test that CTest started with a slot (resource type
# "wineprefix": CTEST_RESOURCE_GROUP_0_WINEPREFIX="id:<n>,slots:1"), that slot's prefix; otherwise
# the test prefix.
# Outside a test, scripts/test.sh names a slot of its own in JX_UNTESTED_SLOT: CTest lists each
# test program's cases before it runs them, and that listing runs there, so that nothing runs in
# the test prefix itself while the slots share its files.
jx_ctest_prefix() {
  jx_slot=$(jx_ctest_slot)
  jx_slot=${jx_slot:-${JX_UNTESTED_SLOT:-}}
  if [ -n "$jx_slot" ]; then jx_slot_prefix "$1" "$jx_slot"; else jx_test_prefix "$1"; fi
}

# jx_start_server [<desktop holder>]: one wineserver for the current prefix that stays until
# jx_stop_server, with Wine's background services started, so that a program start costs about
# 75 ms instead of 1.3 s. It is started with no inherited descriptors: a lock descriptor inherited
# by the server deadlocks the next start, and an inherited output pipe keeps the caller's reader
# waiting. With the build's tools/DesktopHolder.exe, that program runs beside the server until it
# ends, so that the desktop and its process stay up between one test's programs and the next's
# (Wine closes a desktop a second after its last program, and starts explorer.exe again for the
# next window).
jx_start_server() {
  ( exec </dev/null >/dev/null 2>&1; "$JX_WINESERVER" -p; "$JX_WINE" wineboot ) || true
  if [ -n "${1:-}" ]; then
    ( exec </dev/null >/dev/null 2>&1; "$JX_WINE" "$1" & ) || true
  fi
}

# jx_stop_server: ends the current prefix's wineserver and every Wine process in the prefix.
jx_stop_server() {
  "$JX_WINESERVER" -k 2>/dev/null || true
}

# jx_wait_server: waits until the current prefix's server has ended (and saved the registry).
jx_wait_server() {
  "$JX_WINESERVER" -w
}

# jx_fresh_prefix: replaces the current prefix ($WINEPREFIX; $HOME) by a new one, with the
# compatibility junctions of Vista and later played by symbolic links (Wine follows them), so that
# the XP paths a program may use name what they name on a user's Windows:
#   C:\Documents and Settings -> C:\Users, C:\Users\All Users -> C:\ProgramData,
#   C:\ProgramData\Application Data -> C:\ProgramData,
#   C:\ProgramData\Start Menu -> C:\ProgramData\Microsoft\Windows\Start Menu.
# The prefix's server may still be running when it returns (jx_wait_server). Without $WINEPREFIX
# it refuses: Wine would take ~/.wine, and this removes the prefix it works on. Wine's output is
# appended to the prefix's log (jx_prefix_log). A prefix is used only after jx_check_prefix: make
# one with jx_make_prefix. With JX_PREFIX_COPY_OF naming a whole prefix, the new one is a copy of
# it (jx_copy_prefix) instead of one from Wine: for the prefix check, whose refusals and making
# again do not depend on how a prefix came to be, at a fraction of the cost.
jx_fresh_prefix() {
  if [ -z "${WINEPREFIX:-}" ]; then
    echo "jx_fresh_prefix: no WINEPREFIX (choose one with jx_use_prefix or jx_test_prefix)" >&2
    return 1
  fi
  jx_stop_server
  rm -rf "$WINEPREFIX"
  mkdir -p "$HOME" "$(dirname "$WINEPREFIX")"
  if [ -n "${JX_PREFIX_COPY_OF:-}" ]; then
    jx_copy_prefix "$JX_PREFIX_COPY_OF" "$WINEPREFIX"
    return
  fi
  # No display while booting: nothing to draw, and no window appears on the caller's screen. What
  # Wine says goes to the prefix's log, with its errors (a prefix that comes out without its
  # services says so only there).
  ( unset DISPLAY; WINEDEBUG=err+all "$JX_WINE" wineboot -i ) >>"$(jx_prefix_log)" 2>&1 || true
  jx_c="$WINEPREFIX/drive_c"
  if [ ! -d "$jx_c/windows" ]; then
    echo "jx_fresh_prefix: Wine made no prefix in $WINEPREFIX (see $(jx_prefix_log))" >&2
    return 1
  fi
  mkdir -p "$jx_c/ProgramData/Microsoft/Windows/Start Menu"
  ln -s users "$jx_c/Documents and Settings"
  ln -s ../ProgramData "$jx_c/users/All Users"
  ln -s . "$jx_c/ProgramData/Application Data"
  ln -s "Microsoft/Windows/Start Menu" "$jx_c/ProgramData/Start Menu"
}

# Wine's own program files and data in a prefix's Windows folder: what Wine installed from its
# build (libraries, programs, drivers, national-language tables, fonts), loaded by mapping and never
# opened for writing. They are nearly the whole prefix (about 690 of its 695 MB), so copies of one
# prefix share them through hard links (jx_copy_prefix). Everything else, the registry files and the
# Windows folder's .ini and .inf files among them, is written in place by Wine or the tests.
JX_SHARED_KINDS="dll exe sys drv ocx cpl acm ax com ds tlb nls msstyles fon ttf icm"

# jx_copy_prefix <prefix> <copy>: a copy of the prefix that costs a few MB of disk instead of
# 695 MB. Every folder is a real folder of the copy, so a file created, renamed or deleted in the
# copy (a test's file in system32, syswow64 or the Windows folder) is the copy's alone. Wine's own
# program files in the Windows folder (JX_SHARED_KINDS) are hard links to the prefix's; every
# other file is a copy of its own, because a write in place through a hard link would change the
# prefix and every other copy with it (scripts/test.sh compares the prefix before and after a run
# to catch one, and tests/support/slot_isolation_check.sh shows the copies apart). The user's
# shell folders, which Wine links to a Linux folder outside the prefix (the prefix's $HOME, shared
# by every copy), become folders of the copy.
jx_copy_prefix() {
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  cp -al "$1" "$2" || return 1
  jx_to=$(cd "$2" && pwd) || return 1
  jx_shared="-false"
  for jx_kind in $JX_SHARED_KINDS; do jx_shared="$jx_shared -o -iname *.$jx_kind"; done
  # Unquoted on purpose, without file-name expansion: the words are find's own arguments. The
  # copy's link is removed before the file is copied there, so the copy gets an inode of its own.
  set -f
  # shellcheck disable=SC2086
  (cd "$1" && find . -type f ! \( -path './drive_c/windows/*' \( $jx_shared \) \) -print0 |
    xargs -0 -r cp -a --parents --remove-destination -t "$jx_to")
  jx_copied=$?
  set +f
  [ $jx_copied = 0 ] || return 1
  for jx_link in "$jx_to"/drive_c/users/*/*; do
    if [ -L "$jx_link" ] && [ ! -L "${jx_link%/*}" ]; then
      case $(readlink "$jx_link") in /*) { rm "$jx_link" && mkdir "$jx_link"; } || return 1 ;; esac
    fi
  done
}

# jx_prefix_manifest <prefix>: one line per entry of the prefix: its path, kind, mode, size,
# modification time, inode and link target; each file's content hash; and each file's Linux marks
# (lsattr: a chattr +i through a hard link would make the prefix's own file unremovable). Two
# manifests of a prefix nothing changed are the same; a write in place through a hard link changes
# the content and the time. (Not the change time: it moves whenever a copy adds or drops a link.)
jx_prefix_manifest() {
  (cd "$1" && find . -printf '%p\t%y %m %s %T@ %i %l\n' | LC_ALL=C sort &&
    find . -type f -print0 | xargs -0 -r sha1sum | LC_ALL=C sort &&
    { find . -type f -print0 | xargs -0 -r lsattr 2>/dev/null | LC_ALL=C sort; })
}

# jx_share_wine_files <prefix> <other prefix>: the other prefix's Wine program files
# (JX_SHARED_KINDS in its Windows folder) that are byte for byte the prefix's become hard links to
# the prefix's, so that a prefix Wine made anew (for another user) costs little more than a copy
# (jx_copy_prefix) once it is made. Nothing may run in the other prefix meanwhile (jx_wait_server).
jx_share_wine_files() {
  jx_shared="-false"
  for jx_kind in $JX_SHARED_KINDS; do jx_shared="$jx_shared -o -iname *.$jx_kind"; done
  set -f
  # shellcheck disable=SC2086
  (cd "$2" && find ./drive_c/windows -type f \( $jx_shared \) -exec sh -c '
    from=$1; shift
    for f; do if [ -f "$from/$f" ] && cmp -s "$from/$f" "$f"; then ln -f "$from/$f" "$f" || exit 1; fi; done' \
    jx-share "$1" {} +)
  jx_shared=$?
  set +f
  return $jx_shared
}

# jx_prefix_log: the log of how the current prefix was made, beside it (<prefix>.log): Wine's boot,
# the set-up's output, and every check with its verdict.
jx_prefix_log() {
  printf '%s.log\n' "${WINEPREFIX%/}"
}

# The services of Wine's that a whole prefix has and the programs rely on: COM's running objects
# (RpcSs, which the running Excel registers with), the device manager and the drives. Wine once
# made a prefix with 6 service keys instead of 34, RpcSs not among them.
JX_PREFIX_SERVICES="RpcSs PlugPlay MountMgr"

# jx_check_prefix <build>: checks that the current prefix came out whole: Wine's services are
# installed, and a running Excel double registers itself and is found (the build's
# tools/ExcelDoubleProbe.exe). Says what is missing on standard output; fails when something is.
jx_check_prefix() {
  jx_services=$("$JX_WINE" reg query 'HKLM\System\CurrentControlSet\Services' 2>/dev/null | tr -d '\r' |
    sed -n 's/^HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\//p')
  jx_missing=
  for jx_service in $JX_PREFIX_SERVICES; do
    printf '%s\n' "$jx_services" | grep -qix "$jx_service" || jx_missing="$jx_missing $jx_service"
  done
  if [ -n "$jx_missing" ]; then
    echo "Wine's services are not installed (no$jx_missing in HKLM\\System\\CurrentControlSet\\Services)"
    return 1
  fi
  if ! jx_probe=$("$JX_WINE" "$1/tools/ExcelDoubleProbe.exe" 2>&1); then
    echo "a running Excel cannot register itself or be found: $(printf '%s' "$jx_probe" | tr -d '\r')"
    return 1
  fi
}

# jx_make_prefix <build> <set-up command...>: a new prefix in place of the current one
# (jx_fresh_prefix), set up by the command (for example: the null driver, the Excel double
# registered), then checked (jx_check_prefix) before anything uses it, on the display the caller
# will use (the probe's Excel needs a window driver: the null driver, or a display). A prefix that
# fails the check is made again, three times in all; when the third is still broken it is removed,
# and this fails with what is missing and the log's name. The log beside the prefix keeps every
# attempt.
jx_make_prefix() {
  jx_build=$1
  shift
  jx_log=$(jx_prefix_log)
  mkdir -p "$(dirname "$jx_log")"
  : >"$jx_log"
  # Why the prefix is made (scripts/test.sh: the one there failed its check), when the caller says.
  if [ -n "${JX_PREFIX_REASON:-}" ]; then echo "== made because $JX_PREFIX_REASON" >>"$jx_log"; fi
  jx_attempt=1
  while :; do
    echo "== attempt $jx_attempt of 3: a new prefix in $WINEPREFIX ($(date -u '+%Y-%m-%d %H:%M:%S UTC'))" >>"$jx_log"
    jx_problem="Wine made no prefix"
    # The check runs as the prefix will be used: in a new server, which reads the set-up's settings
    # (the null driver, for one) from the saved registry.
    if jx_fresh_prefix && { jx_problem="its set-up failed: $*"; "$@" >>"$jx_log" 2>&1; } && jx_wait_server &&
      jx_problem=$(jx_check_prefix "$jx_build"); then
      echo "== checked: Wine's services are installed and a running Excel was found" >>"$jx_log"
      return 0
    fi
    echo "== refused: $jx_problem" >>"$jx_log"
    if [ $jx_attempt -ge 3 ]; then
      jx_stop_server
      rm -rf "$WINEPREFIX"
      echo "The Wine prefix $WINEPREFIX came out broken $jx_attempt times: $jx_problem. Nothing runs on it; see $jx_log" >&2
      return 1
    fi
    jx_attempt=$((jx_attempt + 1))
  done
}

# jx_test_kind <source> <build>: makes the current prefix one of the test prefix's kind: Wine's
# null graphics driver (boxes and dialogs block and can be driven without a display) and the
# build's Excel double registered as Excel. A set-up command for jx_make_prefix.
jx_test_kind() {
  "$JX_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f &&
    JX_BUILD_DIR="$2" "$1/scripts/register-excel-double.sh"
}

# jx_prefix_inputs <source> <build>: a fingerprint of what the build's test prefix is made from:
# the scripts that make it, the Excel double they register, the probe that checks it, and Wine
# itself. scripts/make-prefix.sh stores it beside the prefix it made and checked
# (<build>/wineprefix.inputs); a prefix whose stored fingerprint differs, or that has none (a clean
# clone, a prefix being made, a prefix that failed its check), is made afresh.
jx_prefix_inputs() {
  { cat "$1/scripts/make-prefix.sh" "$1/scripts/register-excel-double.sh" "$1/scripts/wine-env.sh" \
        "$2/tools/ExcelDouble.dll" "$2/tools/ExcelDoubleRunning.exe" "$2/tools/ExcelDoubleProbe.exe" 2>/dev/null
    "$JX_WINE" --version; } | sha256sum | cut -d' ' -f1
}

# jx_test_prefix_current <source> <build>: succeeds when the build's test prefix is there and was
# made from the current inputs. JX_FRESH_PREFIX=1 makes it fail: a fresh prefix all the same.
jx_test_prefix_current() {
  [ "${JX_FRESH_PREFIX:-0}" != 1 ] && [ -d "$2/wineprefix/drive_c" ] && [ -f "$2/wineprefix.inputs" ] &&
    [ "$(cat "$2/wineprefix.inputs")" = "$(jx_prefix_inputs "$1" "$2")" ]
}

# jx_ready_test_prefix <source> <build>: the build's test prefix, ready for a run. One not made from
# the current inputs (jx_test_prefix_current) is made afresh (scripts/make-prefix.sh). One that was
# is checked again (jx_check_prefix), because something may have changed it since its check: a
# test program run in it directly, a run killed part-way. One that fails is made again; the reason
# is printed and heads the new prefix's log. Its server is ended when this returns, so that copies
# of it (jx_copy_prefix) are taken from a prefix at rest.
jx_ready_test_prefix() {
  jx_test_prefix "$2"
  if ! jx_test_prefix_current "$1" "$2"; then
    JX_PREFIX_REASON="none was made from the current scripts, Excel double and Wine (or JX_FRESH_PREFIX=1)"
  elif jx_verdict=$(jx_check_prefix "$2"); then
    jx_stop_server
    jx_wait_server
    return 0
  else
    jx_stop_server
    jx_wait_server
    JX_PREFIX_REASON="the one there failed its check at the start of a run: $jx_verdict"
    echo "The test prefix $WINEPREFIX failed its check: $jx_verdict. Making it again (see $(jx_prefix_log))." >&2
  fi
  JX_PREFIX_REASON=$JX_PREFIX_REASON JX_BUILD_DIR="$2" "$1/scripts/make-prefix.sh"
}

# jx_wine_fonts: gives the current prefix Wine's own fonts (Marlett for the caption buttons, MS Sans
# Serif for the dialogs), which Debian's Wine does not find in /usr/share/wine/fonts (package
# fonts-wine) by itself; a prefix's Fonts folder is always searched.
jx_wine_fonts() {
  for jx_font in /usr/share/wine/fonts/*; do
    if [ -e "$jx_font" ]; then cp "$jx_font" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
  done
}

# jx_virtual_desktop: makes the current prefix draw into one virtual desktop window of 1024x768
# (caption bars included), as on Xvfb without a window manager it must.
jx_virtual_desktop() {
  "$JX_WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  "$JX_WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null
}

# jx_start_xvfb: starts Xvfb on the first free display number and exports DISPLAY; its process
# id is in JX_XVFB (kill it at the end).
jx_start_xvfb() {
  jx_display=90
  while [ -e "/tmp/.X11-unix/X$jx_display" ] || [ -e "/tmp/.X$jx_display-lock" ]; do jx_display=$((jx_display + 1)); done
  Xvfb ":$jx_display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  JX_XVFB=$!
  jx_wait=0
  while [ ! -e "/tmp/.X11-unix/X$jx_display" ] && [ $jx_wait -lt 100 ]; do sleep 0.1; jx_wait=$((jx_wait + 1)); done
  export DISPLAY=":$jx_display"
}
