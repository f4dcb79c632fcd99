# Cross toolchain: 64-bit Windows programs from Debian's mingw-w64 (posix threads, so the
# test framework's std::mutex works).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(JX_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${JX_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JX_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${JX_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${JX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
