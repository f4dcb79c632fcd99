# Cross toolchain: 32-bit Windows programs from Debian's mingw-w64, for the 32-bit build of the
# deliverables (cmake/JXX86Build.cmake; 32-bit Excel loads only 32-bit libraries).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(JX_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${JX_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JX_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${JX_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${JX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
