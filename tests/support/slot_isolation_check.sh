#!/usr/bin/env bash
# The parallel slots' prefixes are apart, though they share Wine's own files with the test prefix
# through hard links (scripts/wine-env.sh, jx_copy_prefix; scripts/test.sh makes the slots):
#   - two slots write a file of the same name into system32, syswow64 and the Windows folder, as
#     the tests of the removal and of the hostile machines do: each reads back its own, and the
#     test prefix has none;
#   - two slots write in place into the same existing file of the Windows folder (win.ini) and of
#     system32 (drivers\etc\hosts), as Wine and programs rewrite such files: each sees only its own
#     line, and the test prefix's file is as it was;
#   - the only files a slot shares with the test prefix are Wine's program files in the Windows
#     folder (JX_SHARED_KINDS), which nothing opens for writing.
# Inside a run, CTest gives it two slots (two resource groups); run alone, it makes two copies of
# the test prefix of its own the same way.
#   slot_isolation_check.sh <source folder> <build folder>
set -u
top=$1
B=$2
. "$top/scripts/wine-env.sh"
status=0
fail() { echo "FAIL: $*"; status=1; }
master="$B/wineprefix"

slot_id() { local group=${1:-}; group=${group#*id:}; printf '%s' "${group%%,*}"; }
a=$(slot_id "${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-}")
b=$(slot_id "${CTEST_RESOURCE_GROUP_1_WINEPREFIX:-}")
own=
if [ -n "$a" ] && [ -n "$b" ]; then
  prefix_a="$B/slots/$a/wineprefix" home_a="$B/slots/$a/home"
  prefix_b="$B/slots/$b/wineprefix" home_b="$B/slots/$b/home"
else
  own="$B/slot-isolation"
  prefix_a="$own/a/wineprefix" home_a="$own/a/home"
  prefix_b="$own/b/wineprefix" home_b="$own/b/home"
  for p in a b; do mkdir -p "$own/$p/home" && jx_copy_prefix "$master" "$own/$p/wineprefix" || fail "no copy $p of $master"; done
fi
in_a() { (jx_use_prefix "$prefix_a" "$home_a"; "$@"); }
in_b() { (jx_use_prefix "$prefix_b" "$home_b"; "$@"); }
# Copies of its own get a server each for the whole check, as the run's slots have.
if [ -n "$own" ]; then in_a jx_start_server; in_b jx_start_server; fi
cleanup() {
  if [ -n "$own" ]; then in_a jx_stop_server; in_b jx_stop_server; rm -rf "$own"; fi
}
trap cleanup EXIT
echo "slots: $prefix_a and $prefix_b"

# What a Windows program of the slot reads from a file (cmd's type), without the line ends.
read_file() { "$JX_WINE" cmd /c type "$1" 2>/dev/null | tr -d '\r'; }

# A new file of the same name in each folder, written by a Windows program in each slot.
name="jx-slot-isolation-$$.txt"
for folder in 'C:\windows\system32' 'C:\windows\syswow64' 'C:\windows'; do
  file="$folder\\$name"
  in_a "$JX_WINE" cmd /c "echo slot A>$file" || fail "slot A could not write $file"
  in_b "$JX_WINE" cmd /c "echo slot B>$file" || fail "slot B could not write $file"
  got_a=$(in_a read_file "$file")
  got_b=$(in_b read_file "$file")
  [ "$got_a" = "slot A" ] || fail "slot A reads '$got_a' from its $file"
  [ "$got_b" = "slot B" ] || fail "slot B reads '$got_b' from its $file"
  unix=${folder#C:}
  unix="$master/drive_c${unix//\\//}/$name"
  [ -e "$unix" ] && fail "the test prefix has the slots' $file"
  in_a "$JX_WINE" cmd /c del "$file"
  in_b "$JX_WINE" cmd /c del "$file"
done

# A line appended in place to a file both slots have from the test prefix; each slot's file is put
# back afterwards, as the test prefix has it.
for pair in 'C:\windows\win.ini|drive_c/windows/win.ini' \
  'C:\windows\system32\drivers\etc\hosts|drive_c/windows/system32/drivers/etc/hosts'; do
  file=${pair%%|*}
  unix=${pair#*|}
  before=$(sha1sum <"$master/$unix")
  in_a "$JX_WINE" cmd /c "echo ;written in slot A>>$file" || fail "slot A could not write into $file"
  in_b "$JX_WINE" cmd /c "echo ;written in slot B>>$file" || fail "slot B could not write into $file"
  got_a=$(in_a read_file "$file")
  got_b=$(in_b read_file "$file")
  [[ $got_a == *";written in slot A"* ]] || fail "slot A does not read its own line in $file"
  [[ $got_b == *";written in slot B"* ]] || fail "slot B does not read its own line in $file"
  [[ $got_a == *"slot B"* ]] && fail "slot A reads slot B's line in $file"
  [[ $got_b == *"slot A"* ]] && fail "slot B reads slot A's line in $file"
  [ "$(sha1sum <"$master/$unix")" = "$before" ] || fail "the test prefix's $unix changed with the slots' writes"
  for p in "$prefix_a" "$prefix_b"; do cp --remove-destination "$master/$unix" "$p/$unix"; done
done

# Which of the slot's files share their inode with the test prefix's file of the same path.
shared_kinds=$(printf '%s\n' $JX_SHARED_KINDS | paste -sd'|')
shared=0
shopt -s nocasematch
while IFS= read -r path; do
  shared=$((shared + 1))
  if [[ $path != ./drive_c/windows/* || ! $path =~ \.($shared_kinds)$ ]]; then
    fail "the slot shares $path with the test prefix: a write in place there would change both"
  fi
done < <(awk -F'\t' 'NR == FNR { inode[$1] = $2; next } inode[$1] == $2 { print $1 }' \
  <(cd "$master" && find . -type f -printf '%p\t%i\n') <(cd "$prefix_a" && find . -type f -printf '%p\t%i\n'))
shopt -u nocasematch
echo "slot A shares $shared of Wine's program files with the test prefix"

[ $status = 0 ] && echo "ok: two slots write the same files in system32, syswow64 and the Windows folder and each sees its own; the test prefix is untouched"
exit $status
