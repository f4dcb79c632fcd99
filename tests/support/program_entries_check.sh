#!/usr/bin/env bash
# Every program of the family narrows its library search before anything else runs, read from the
# sources and the build's objects on Linux:
#   program_entries_check.sh <source folder> <build folder>
# - every program entry (WinMain, wWinMain, main, wmain) in the product's folders starts with
#   jx::RestrictLibraryLoading();
# - nothing else calls it: the companion library runs inside Excel, whose search is Excel's business;
# - none of the product's objects has a static constructor (a dynamic initializer runs before the
#   entry, where a library it loaded would still be searched for in the program's folder);
# - none of the product's objects calls a narrow file, environment or process function of the C
#   runtime (fopen, _open, _stat, _access, getenv, remove, rename, _mkdir, system and their kin, or
#   the standard file streams, which open through fopen): they take the path in the system's code
#   page, where a name outside it names another file. The deliverables' import tables cannot tell:
#   the runtime calls some of these itself.
# The product's folders are the source folder's top-level folders with C++ sources, except the
# tests, the tools and the build folders.
set -u
src=$1
build=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

folders=()
for dir in "$src"/*/; do
  name=$(basename "$dir")
  case "$name" in tests | tools | cmake | scripts | docs | build*) continue ;; esac
  compgen -G "$dir*.cpp" >/dev/null || compgen -G "$dir*/*.cpp" >/dev/null || continue
  folders+=("$name")
done
[ ${#folders[@]} -gt 0 ] || fail "no product folders with sources in $src"

# The first statement after an entry's opening brace, comments and blank lines skipped; one line
# "<file>:<entry line>:<statement>" per entry.
entries() {
  awk '
    FNR == 1 { want = 0; open = 0 }
    !want && /^[A-Za-z_].*(^|[^A-Za-z0-9_])(WinMain|wWinMain|main|wmain)[ \t]*\(/ && !/;[ \t]*$/ {
      want = 1; open = 0; at = FNR
    }
    want {
      line = $0
      if (!open) {
        brace = index(line, "{")
        if (!brace) next
        open = 1; line = substr(line, brace + 1)
      }
      sub(/^[ \t]+/, "", line)
      if (line == "" || line ~ /^\/\//) next
      print FILENAME ":" at ":" line; want = 0; open = 0
    }
  ' "$@"
}

mapfile -t sources < <(for f in "${folders[@]}"; do find "$src/$f" -name '*.cpp'; done | sort)
found=0
entry_files=()
while IFS= read -r entry; do
  found=$((found + 1))
  file=${entry%%:*}
  statement=${entry#*:*:}
  entry_files+=("$file")
  if [ "$statement" = "jx::RestrictLibraryLoading();" ]; then
    echo "ok: ${file#$src/} restricts the library search first"
  else
    fail "${file#$src/}: the entry starts with \"$statement\", not jx::RestrictLibraryLoading();"
  fi
done < <(entries "${sources[@]}")
[ $found -gt 0 ] || fail "no program entry found in ${folders[*]}"

# Only the entries call it; its own home declares and defines it.
while IFS= read -r file; do
  case "$file" in "$src"/common/library_loading.*) continue ;; esac
  printf '%s\n' "${entry_files[@]}" | grep -qxF "$file" && continue
  fail "${file#$src/} calls jx::RestrictLibraryLoading outside a program entry"
done < <(grep -l 'RestrictLibraryLoading' "${sources[@]}" "$src"/common/*.h 2>/dev/null)

# The C runtime's narrow text functions, as an object names them (x86-64: no underscore added;
# "__imp_" when declared as imported), and the standard file streams' mangled names.
narrow='fopen|freopen|_fsopen|_open|_sopen|_creat|stat|_stat|_stat32|_stat64|_stati64|_stat32i64|_stat64i32'
narrow+='|access|_access|getenv|_putenv|putenv|remove|rename|unlink|_unlink|mkdir|_mkdir|rmdir|_rmdir|chdir'
narrow+='|_chdir|getcwd|_getcwd|system|popen|_popen|chmod|_chmod|_findfirst|_findfirst32|_findfirst64|_findfirsti64'
narrow+='|_findnext|_findnext32|_findnext64|_findnexti64|tmpnam|tmpfile|_tempnam|_mktemp|_fullpath|_utime|_utime64'
narrow+='|_spawnl|_spawnlp|_spawnv|_spawnvp|_execl|_execlp|_execv|_execvp|_searchenv|opendir'
narrow_pattern="^ *U (__imp_)?($narrow)\$|basic_(i|o|)fstream|basic_filebuf"

# No dynamic initialization and no narrow runtime call in the product's objects.
objects=0
for f in "${folders[@]}"; do
  while IFS= read -r object; do
    objects=$((objects + 1))
    if x86_64-w64-mingw32-nm "$object" 2>/dev/null | grep -q '_GLOBAL__sub_I_'; then
      fail "${object#$build/} has a static constructor: make the object constant or a function's local static"
    fi
    calls=$(x86_64-w64-mingw32-nm -u "$object" 2>/dev/null | grep -E "$narrow_pattern" | awk '{print $2}' | tr '\n' ' ')
    [ -z "$calls" ] || fail "${object#$build/} calls the C runtime's narrow text functions: $calls(use the wide edge of common/)"
  done < <(find "$build/$f" -path '*/CMakeFiles/*' -name '*.obj' 2>/dev/null)
done
[ $objects -gt 0 ] || fail "no objects of ${folders[*]} in $build (build first)"
[ $status -eq 0 ] && echo "ok: $found program entries; $objects objects of ${folders[*]} without static constructors or narrow runtime calls"
exit $status
