# Readers of Windows program headers and tables for the checks that run on Linux (no Wine): sourced
# by deliverables_check.sh and companion_exports.sh beside it. POSIX sh. Each takes the objdump of
# the file's architecture (x86_64-w64-mingw32-objdump, i686-w64-mingw32-objdump) where it needs one.

# pe_machine <file>: the COFF machine type as four hex digits (8664 x86-64, 014c i386), read from
# the header itself.
pe_machine() {
  pe_at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((pe_at + 4)) -N2 "$1" | tr -d ' '
}

# pe_magic <objdump> <file>: 010b for PE32 (32-bit), 020b for PE32+ (64-bit).
pe_magic() {
  "$1" -p "$2" | awk '$1 == "Magic" { print $2; exit }'
}

# pe_has_symbols <objdump> <file>: succeeds when the file carries a symbol table or debug sections.
pe_has_symbols() {
  "$1" -f "$2" | grep -q 'HAS_SYMS' && return 0
  "$1" -h "$2" | grep -q ' \.debug'
}

# pe_import_dlls <objdump> <file>: the names of the DLLs the file imports from, one a line.
pe_import_dlls() {
  "$1" -p "$2" | awk '/DLL Name:/ { print $3 }'
}

# pe_imports_from <objdump> <file> <dll>: the import lines of one DLL ("<hint-rva> <ordinal> <name>";
# the name is <none> for an import by ordinal).
pe_imports_from() {
  "$1" -p "$2" | awk -v dll="$3" '
    /DLL Name:/ { inside = (tolower($3) == tolower(dll)); next }
    inside && /^[ \t]*$/ { inside = 0 }
    inside && /^\t[0-9a-f]+\t/ { print }
  '
}

# pe_imported_names <objdump> <file>: "<dll> <function>" for every function the file imports by name.
pe_imported_names() {
  "$1" -p "$2" | awk '
    /DLL Name:/ { dll = $3; next }
    dll != "" && /^[ \t]*$/ { dll = "" }
    dll != "" && /^\t[0-9a-f]+\t/ && $NF != "<none>" { print dll, $NF }
  '
}

# pe_imports_by_ordinal <objdump> <file> <dll> <ordinal>: succeeds when the file imports that ordinal
# of the DLL without a name.
pe_imports_by_ordinal() {
  pe_imports_from "$1" "$2" "$3" | grep -Eq "^[[:space:]]*[0-9a-f]+[[:space:]]+0*$4[[:space:]]+<none>"
}

# pe_exports <objdump> <file>: "<ordinal> <name>" lines of a DLL's export table. Older objdump lists
# the name table by index (add the ordinal base); newer ones say "-- Ordinal Base" in its heading
# and list ordinals.
pe_exports() {
  "$1" -p "$2" | awk '
    /^Ordinal Base/ { base = $3 }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; add = ($0 ~ /Ordinal Base/) ? 0 : base; next }
    names && /^[ \t]*$/ { names = 0 }
    names && /^\t\[/ { sub(/^\t\[ */, ""); split($0, f, /\] /); print f[1] + add, f[2] }
  ' | sort -n
}

# What JXStats1.dll exports, in both builds: exactly these names at these ordinals.
pe_companion_exports='3 isExcelOpen
4 SLEEP
5 DllCanUnloadNow
6 DllGetClassObject
7 DllRegisterServer'
