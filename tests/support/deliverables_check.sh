#!/usr/bin/env bash
# The deliverables as a user gets them, read on Linux (these machines run no 32-bit Windows code):
#   deliverables_check.sh <bin folder> <deliverables.txt: the build's deliverables, one a line> [<downloads folder>]
# - bin/ holds exactly the deliverables (and x86/), bin/x86 exactly their 32-bit twins;
# - each 64-bit file is PE32+ for x86-64, each twin PE32 for i386; none carries symbols;
# - each imports only libraries Windows takes from its system folder, the installer also JXStats1.dll
#   (bound from the installer's own folder, as it must be), isExcelOpen by ordinal 3;
# - none imports the ANSI form of a Windows function that carries text (the programs call the wide
#   forms, common/wide.h), apart from the runtime's few named below, which are given no text;
# - JXStats1.dll exports exactly its functions at their ordinals, in both builds;
# - the downloads (no deliverables, but started by a user as they are) are held to the same
#   headers and imports: jx-viruv.exe 64-bit, jx-viruv-x86.exe 32-bit.
set -u
. "$(dirname "$0")/pe_tables.sh"
bin=$1
downloads=${3:-}
mapfile -t deliverables < <(grep -v '^$' "$2")
status=0
fail() { echo "FAIL: $*"; status=1; }

# Libraries Windows always takes from its system folder (known DLLs, the C runtime included), never
# from a program's own folder: the programs run from folders other users may write to, where a
# planted file of another system library's name (version.dll, comctl32.dll, ...) would be bound
# before the program's first line. Anything else must not be imported; load nothing else instead.
# gdi32.dll is a known DLL too: the package manager measures its product names in the dialog's font.
system_dll() {
  case "${1,,}" in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll | msvcrt.dll)
      return 0 ;;
  esac
  return 1
}

if [ ${#deliverables[@]} -eq 0 ]; then fail "the build lists no deliverables in $2"; fi

# Exactly the deliverables in each folder.
for folder in "$bin" "$bin/x86"; do
  for name in "${deliverables[@]}"; do
    if [ ! -f "$folder/$name" ]; then
      if [ "$folder" = "$bin" ]; then fail "$name is missing from $folder"; else fail "$name has no 32-bit twin in $folder"; fi
    fi
  done
  for path in "$folder"/*; do
    [ -e "$path" ] || continue
    name=${path##*/}
    if [ "$folder" = "$bin" ] && [ "$name" = x86 ] && [ -d "$path" ]; then continue; fi
    if [ -d "$path" ] || ! printf '%s\n' "${deliverables[@]}" | grep -qxF "$name"; then
      fail "$path is not a deliverable"
    fi
  done
done

# ANSI forms that only the static runtime links in, and never with a user's text: winpthreads makes
# its events and semaphores unnamed (null name) and prints its own ASCII diagnostics
# (OutputDebugStringA); libstdc++'s std::system_category turns an error number into a message
# (FormatMessageA) that the programs never show; the 32-bit start-up code (crtbegin.o) looks for the
# shared libgcc by its fixed ASCII name (GetModuleHandleA, LoadLibraryA). The programs' own code
# calls none of them (common/wide.h). Every other import ending in "A" is the ANSI form of a
# function with text (a name, a path, a message), which turns a character outside the system's
# code page into "?".
ansi_without_text() {
  case "$1" in
    CreateEventA | CreateSemaphoreA | OutputDebugStringA | FormatMessageA) return 0 ;;
    GetModuleHandleA | LoadLibraryA) [ "$2" = i386 ] ;;
    *) return 1 ;;
  esac
}

# arch: objdump, machine, magic, what the two say
check_file() {
  local file=$1 objdump=$2 machine=$3 magic=$4 kind=$5 name=${1##*/} arch=x86-64
  [ "$machine" = 014c ] && arch=i386
  [ -f "$file" ] || return
  local got_machine got_magic
  got_machine=$(pe_machine "$file")
  got_magic=$(pe_magic "$objdump" "$file")
  if [ "$got_machine" != "$machine" ] || [ "$got_magic" != "$magic" ]; then
    fail "$file: machine $got_machine, magic $got_magic; a $kind file has machine $machine, magic $magic"
  else
    echo "ok: $file is $kind (machine $machine, magic $magic)"
  fi
  if pe_has_symbols "$objdump" "$file"; then fail "$file carries symbols (deliverables are stripped)"; fi

  local dll
  while read -r dll; do
    if system_dll "$dll"; then continue; fi
    if [ "$name" = JXViruvSetup.exe ] && [ "${dll,,}" = jxstats1.dll ]; then continue; fi
    fail "$file imports $dll, which Windows may take from the program's own folder"
  done < <(pe_import_dlls "$objdump" "$file")

  local function ansi=0
  while read -r dll function; do
    case "$function" in *A) ;; *) continue ;; esac
    if ansi_without_text "$function" "$arch"; then continue; fi
    fail "$file imports $function from $dll, the ANSI form of a function with text"
    ansi=1
  done < <(pe_imported_names "$objdump" "$file")
  [ $ansi -eq 0 ] && echo "ok: $file imports no ANSI function with text"

  if [ "$name" = JXViruvSetup.exe ]; then
    if ! pe_imports_by_ordinal "$objdump" "$file" JXStats1.dll 3; then
      fail "$file does not import isExcelOpen of JXStats1.dll by ordinal 3"
    fi
    if pe_imports_from "$objdump" "$file" JXStats1.dll | grep -q isExcelOpen; then
      fail "$file imports isExcelOpen by name"
    fi
  fi

  if [ "$name" = JXStats1.dll ]; then
    local exports
    exports=$(pe_exports "$objdump" "$file")
    if [ "$exports" != "$pe_companion_exports" ]; then
      fail "$file exports"; echo "$exports" | sed 's/^/    /'
      echo "  expected"; echo "$pe_companion_exports" | sed 's/^/    /'
    fi
  fi
}

for name in "${deliverables[@]}"; do
  check_file "$bin/$name" x86_64-w64-mingw32-objdump 8664 020b "64-bit (PE32+, x86-64)"
  check_file "$bin/x86/$name" i686-w64-mingw32-objdump 014c 010b "32-bit (PE32, i386)"
done
if [ -n "$downloads" ]; then
  check_file "$downloads/jx-viruv.exe" x86_64-w64-mingw32-objdump 8664 020b "64-bit (PE32+, x86-64)"
  check_file "$downloads/jx-viruv-x86.exe" i686-w64-mingw32-objdump 014c 010b "32-bit (PE32, i386)"
  for name in jx-viruv.exe jx-viruv-x86.exe; do [ -f "$downloads/$name" ] || fail "$name is missing from $downloads"; done
fi
[ $status -eq 0 ] && echo "ok: ${#deliverables[@]} deliverables, each with its 32-bit twin: ${deliverables[*]}"
exit $status
