#!/usr/bin/env bash
# Configures and builds into build/ (or $JX_BUILD_DIR): the deliverables into bin/ (their 32-bit
# builds into bin/x86), the tools into tools/, the test programs into tests/.
#   build.sh              everything
#   build.sh <target>...  only these targets (for example `demo`: the deliverables and what the
#                         demo of scripts/run.sh needs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
# Ninja: on a clean build of everything here it took about 25 s less than Make (214 s against 240 s
# for the 64-bit build on two cores). A build folder that Make configured is configured again.
if [ -f "$B/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$B/CMakeCache.txt"; then
  rm -rf "$B/CMakeCache.txt" "$B/CMakeFiles" "$B/x86-build"
fi
cmake -G Ninja -S "$top" -B "$B" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$B" -j"$(nproc)" --target "$@"
else
  cmake --build "$B" -j"$(nproc)"
fi
