# Installs a build into a scratch prefix and checks what lands there: the
# program, its video module, its desktop entry, icon, AppStream metadata and
# manual page, that the program and the module load OpenCV from the
# installed tree, and that neither their RUNPATH there nor the one they are
# built with has an empty element (which has the loader look in the current
# folder).
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DPROGRAM=<path under prefix>
#         -DMODULE=<path under prefix> -DBUILT_PROGRAM=<file> -DBUILT_MODULE=<file>
#         -P install_check.cmake
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  fail("cmake --install failed (${status}):\n${output}")
endif()

set(desktop "${PREFIX}/share/applications/velbo.desktop")
foreach(file "${PREFIX}/${PROGRAM}" "${PREFIX}/${MODULE}" "${desktop}"
             "${PREFIX}/share/icons/hicolor/scalable/apps/velbo.svg"
             "${PREFIX}/share/metainfo/org.example.velbo.metainfo.xml" "${PREFIX}/share/man/man1/velbo.1.gz")
  if(NOT EXISTS "${file}")
    fail("${file} was not installed")
  endif()
endforeach()

# OpenCV's libraries are installed with the module and found from there,
# wherever the tree is (never another OpenCV of the system).
foreach(binary "${PREFIX}/${PROGRAM}" "${PREFIX}/${MODULE}")
  execute_process(COMMAND ldd "${binary}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    fail("ldd ${binary} failed (${status}):\n${output}")
  endif()
  string(REGEX MATCHALL "libopencv_[^ ]+ => [^ ]+" opencv "${output}")
  if(NOT opencv)
    fail("${binary} loads no OpenCV library:\n${output}")
  endif()
  foreach(line IN LISTS opencv)
    string(REGEX REPLACE ".* => " "" path "${line}")
    get_filename_component(path "${path}" REALPATH)
    get_filename_component(module_dir "${PREFIX}/${MODULE}" DIRECTORY)
    get_filename_component(module_dir "${module_dir}" REALPATH)
    get_filename_component(dir "${path}" DIRECTORY)
    if(NOT dir STREQUAL module_dir)
      fail("${binary} loads ${line}, not from ${module_dir}")
    endif()
  endforeach()
endforeach()

foreach(binary "${BUILT_PROGRAM}" "${BUILT_MODULE}" "${PREFIX}/${PROGRAM}" "${PREFIX}/${MODULE}")
  # (READ_ELF gives the path as a list, its elements split at the colons)
  file(READ_ELF "${binary}" RUNPATH runpath)
  if(NOT runpath OR runpath MATCHES "(^|;)(;|$)")
    fail("${binary} has the RUNPATH \"${runpath}\", empty or with an empty element")
  endif()
endforeach()

# Whole lines, compared as text: the categories hold semicolons, which a
# CMake list would split.
file(READ "${desktop}" content)
foreach(line "[Desktop Entry]" "Type=Application" "Name=velbo" "Exec=velbo" "Icon=velbo" "Terminal=false"
             "Categories=AudioVideo;Video;Player;")
  string(FIND "\n${content}" "\n${line}\n" at)
  if(at EQUAL -1)
    fail("the desktop entry lacks the line \"${line}\"")
  endif()
endforeach()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND "${VALIDATE}" "${desktop}" RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "")
    fail("desktop-file-validate does not accept the desktop entry:\n${output}")
  endif()
endif()
