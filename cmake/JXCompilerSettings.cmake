# The compiler and linker settings every program of the family is built with, 64- and 32-bit alike.
# Included once by the top-level CMakeLists.txt, after project().

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type (the deliverables ship as Release)" FORCE)
endif()

# Narrow (code page) Win32 API throughout, Windows 7 headers.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT)
add_compile_options($<$<COMPILE_LANGUAGE:CXX,C>:-Wall> $<$<COMPILE_LANGUAGE:CXX,C>:-Wextra>)
# Every program links the C and C++ runtimes statically, so a user needs no mingw DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
