# cmake -DJX_LIST=<deliverables.txt> -DJX_FOLDER=<bin> -P JXPruneBin.cmake
# Removes every file directly in the deliverables' folder that is not a deliverable (a program this
# build no longer makes, or one that an older layout of the build put there), so that the folder
# holds exactly what a user installs. Sub-folders (x86/) are left alone.
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${JX_LIST} deliverables)
file(GLOB present LIST_DIRECTORIES false RELATIVE ${JX_FOLDER} ${JX_FOLDER}/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST deliverables)
    message(STATUS "Removing ${JX_FOLDER}/${name}: not a deliverable")
    file(REMOVE ${JX_FOLDER}/${name})
  endif()
endforeach()
