# cmake -DJX_FOLDER=<folder> -DJX_RC=<resource script> -P JXPackFolder.cmake
# The packing step of a download (cmake/JXDownload.cmake): writes the resource script that carries
# every file of the folder as a resource of its own (RCDATA, named by the file's name relative to
# the folder, backslashes between its levels) and, as resource 1, the list of those names as the
# folder spells them (the resource compiler upper-cases resource names; the download unpacks the
# files under their own names). Any folder packs, as long as it holds the installer the download
# starts, JXViruvSetup.exe. Links are not followed.
#
# The script is written only when it changes: it names each file's SHA-256, so a changed file
# changes it and the download is linked again, and an unchanged folder links nothing.
cmake_minimum_required(VERSION 3.21)
if(NOT IS_DIRECTORY "${JX_FOLDER}")
  message(FATAL_ERROR "The folder to pack, ${JX_FOLDER}, does not exist")
endif()
if(NOT EXISTS "${JX_FOLDER}/JXViruvSetup.exe")
  message(FATAL_ERROR "${JX_FOLDER} holds no JXViruvSetup.exe, the installer a download starts")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${JX_FOLDER}" "${JX_FOLDER}/*")
list(SORT files)

set(names "")
set(entries "")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${JX_FOLDER}/${file}")
    message(FATAL_ERROR "${JX_FOLDER}/${file} is a link; a download packs files only")
  endif()
  # A name the resource script and every Windows code page carry as it is.
  if(NOT file MATCHES "^[A-Za-z0-9 !#$%&'()+,.;=@_~^{}/-]+$")
    message(FATAL_ERROR "${JX_FOLDER}/${file}: a packed name holds plain letters, digits and punctuation only")
  endif()
  string(REPLACE "/" "\\" name "${file}")
  string(REPLACE "\\" "\\\\" quoted "${name}")
  file(SHA256 "${JX_FOLDER}/${file}" hash)
  string(APPEND names "${name}\r\n")
  # A statement between two entries: the compiler joins adjacent strings, so a file's path would
  # run into the next name.
  string(APPEND entries "\"${quoted}\" RCDATA \"${JX_FOLDER}/${file}\"  // ${hash}\nLANGUAGE 0, 0\n")
endforeach()

get_filename_component(rc_dir "${JX_RC}" DIRECTORY)
set(names_file "${JX_RC}.names")
file(WRITE "${names_file}.new" "${names}")
file(COPY_FILE "${names_file}.new" "${names_file}" ONLY_IF_DIFFERENT)
file(REMOVE "${names_file}.new")
string(SHA256 names_hash "${names}")
file(WRITE "${JX_RC}.new" "// The files of ${JX_FOLDER}, packed (cmake/JXPackFolder.cmake)\nLANGUAGE 0, 0\n1 RCDATA \"${names_file}\"  // ${names_hash}\nLANGUAGE 0, 0\n${entries}")
file(COPY_FILE "${JX_RC}.new" "${JX_RC}" ONLY_IF_DIFFERENT)
file(REMOVE "${JX_RC}.new")
list(LENGTH files count)
message(STATUS "Packed ${count} files of ${JX_FOLDER}")
