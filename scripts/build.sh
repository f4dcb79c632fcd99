#!/usr/bin/env bash
# Configures and builds everything into build/ (64-bit programs and tests; the 32-bit companion
# DLL into build/bin/x86).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$B" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$B" -j"$(nproc)"
if [ -f "$top/companion/CMakeLists.txt" ]; then
  cmake -S "$top/companion" -B "$B/x86" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DJX_BIN_DIR="$B/bin/x86" >/dev/null
  cmake --build "$B/x86" -j"$(nproc)"
fi
