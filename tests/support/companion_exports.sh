#!/bin/sh
# Checks the export tables of both builds of JXStats1.dll: exactly these names at these ordinals,
# nothing else; and that a program linked with the import library binds isExcelOpen by ordinal 3.
#   companion_exports.sh <64-bit JXStats1.dll> <32-bit JXStats1.dll> <64-bit program linked with libJXStats1.a>
set -u
. "$(dirname "$0")/pe_tables.sh"
status=0

check() {
  objdump=$1 dll=$2
  if [ ! -f "$dll" ]; then
    echo "FAIL: $dll is missing (the build makes the 32-bit library in bin/x86)"
    status=1
    return
  fi
  got=$(pe_exports "$objdump" "$dll")
  if [ "$got" = "$pe_companion_exports" ]; then
    echo "ok: $dll exports"; echo "$got" | sed 's/^/    /'
  else
    echo "FAIL: $dll exports"; echo "$got" | sed 's/^/    /'
    echo "  expected"; echo "$pe_companion_exports" | sed 's/^/    /'
    status=1
  fi
}

check x86_64-w64-mingw32-objdump "$1"
check i686-w64-mingw32-objdump "$2"

# The import of JXStats1.dll in the linked program: ordinal 3 and no name for it.
imports=$(pe_imports_from x86_64-w64-mingw32-objdump "$3" JXStats1.dll)
echo "imports of $3 from JXStats1.dll:"; echo "$imports" | sed 's/^/    /'
if ! pe_imports_by_ordinal x86_64-w64-mingw32-objdump "$3" JXStats1.dll 3; then
  echo "FAIL: isExcelOpen is not imported by ordinal 3"
  status=1
fi
if echo "$imports" | grep -q 'isExcelOpen'; then
  echo "FAIL: isExcelOpen is imported by name"
  status=1
fi
exit $status
