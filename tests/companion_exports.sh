#!/bin/sh
# Checks the export tables of both builds of JXStats1.dll: exactly these names at these ordinals,
# nothing else; and that a program linked with the import library binds isExcelOpen by ordinal 3.
#   companion_exports.sh <64-bit JXStats1.dll> <32-bit JXStats1.dll> <program linked with libJXStats1.a>
set -u
expected='3 isExcelOpen
4 SLEEP
5 DllCanUnloadNow
6 DllGetClassObject
7 DllRegisterServer'
status=0

# "<ordinal> <name>" lines of a DLL's export table. Older objdump lists the name table by index
# (add the ordinal base); newer ones say "-- Ordinal Base" in its heading and list ordinals.
exports() {
  "$1" -p "$2" | awk '
    /^Ordinal Base/ { base = $3 }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; add = ($0 ~ /Ordinal Base/) ? 0 : base; next }
    names && /^[ \t]*$/ { names = 0 }
    names && /^\t\[/ { sub(/^\t\[ */, ""); split($0, f, /\] /); print f[1] + add, f[2] }
  ' | sort -n
}

check() {
  objdump=$1 dll=$2
  if [ ! -f "$dll" ]; then
    echo "FAIL: $dll is missing (scripts/build.sh builds the 32-bit library into bin/x86)"
    status=1
    return
  fi
  got=$(exports "$objdump" "$dll")
  if [ "$got" = "$expected" ]; then
    echo "ok: $dll exports"; echo "$got" | sed 's/^/    /'
  else
    echo "FAIL: $dll exports"; echo "$got" | sed 's/^/    /'; echo "  expected"; echo "$expected" | sed 's/^/    /'
    status=1
  fi
}

check x86_64-w64-mingw32-objdump "$1"
check i686-w64-mingw32-objdump "$2"

# The import of JXStats1.dll in the linked program: ordinal 3 and no name for it.
imports=$(x86_64-w64-mingw32-objdump -p "$3" | awk '
  /DLL Name:/ { inside = ($3 == "JXStats1.dll") ; next }
  inside && /^[ \t]*$/ { inside = 0 }
  inside && /^\t[0-9a-f]+\t/ { print }
')
echo "imports of $3 from JXStats1.dll:"; echo "$imports" | sed 's/^/    /'
if ! echo "$imports" | grep -Eq '^[[:space:]]*[0-9a-f]+[[:space:]]+0*3[[:space:]]+<none>'; then
  echo "FAIL: isExcelOpen is not imported by ordinal 3"
  status=1
fi
if echo "$imports" | grep -q 'isExcelOpen'; then
  echo "FAIL: isExcelOpen is imported by name"
  status=1
fi
exit $status
