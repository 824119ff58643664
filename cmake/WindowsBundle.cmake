# The Windows program as users get it: `cmake --install` (or `cpack -G ZIP`)
# lays out one folder with velbo.exe, the platform plugin Qt loads from
# platforms/ beside it, and every DLL that either of them needs, found by
# reading their imports. Windows' own DLLs are not shipped. Everything is
# stripped: the debug information would double the size.

# Where the DLLs are looked for: the SDK's libraries and the mingw runtime.
set(VELBO_WINDOWS_QT "" CACHE PATH "The Windows Qt build (plugins/ below it)")
set(velbo_dll_dirs "")
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
  list(APPEND velbo_dll_dirs ${root}/bin ${root}/lib)
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(libstdcxx_dir ${libstdcxx} DIRECTORY)
list(APPEND velbo_dll_dirs ${libstdcxx_dir})

set(velbo_qwindows ${VELBO_WINDOWS_QT}/plugins/platforms/qwindows.dll)

install(TARGETS velbo RUNTIME DESTINATION .)
install(FILES ${velbo_qwindows} DESTINATION platforms)
# A cross build reads imports with mingw's objdump; MSVC's build with dumpbin,
# CMake's default there.
set(velbo_read_imports "")
if(MINGW)
  set(velbo_read_imports "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND [[${CMAKE_OBJDUMP}]])")
endif()
install(CODE "
  ${velbo_read_imports}
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES [[$<TARGET_FILE:velbo>]]
    MODULES [[${velbo_qwindows}]]
    DIRECTORIES ${velbo_dll_dirs}
    RESOLVED_DEPENDENCIES_VAR dlls
    UNRESOLVED_DEPENDENCIES_VAR windows_own)
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(dll IN LISTS dlls)
    file(INSTALL \${dll} DESTINATION \${root} FOLLOW_SYMLINK_CHAIN)
  endforeach()
  if(NOT [[${CMAKE_STRIP}]] STREQUAL \"\")
    file(GLOB_RECURSE shipped \${root}/*.exe \${root}/*.dll)
    foreach(file IN LISTS shipped)
      execute_process(COMMAND [[${CMAKE_STRIP}]] --strip-unneeded \${file} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

# dist/velbo-<version>-windows-x64.zip, one folder inside.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME velbo)
set(CPACK_PACKAGE_FILE_NAME velbo-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
