# The Windows program as users get it: `cmake --install` (and so CPack)
# lays out one folder with velbo.exe, its video module velbo_video.dll, the
# platform plugin Qt loads from platforms/ beside it, and every DLL that any
# of them needs, found by reading their imports. Windows' own DLLs are not
# shipped. Everything is stripped: the debug information would double the size.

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

# Reading the imports, CMake lower-cases the DLL names, as Windows compares
# them; a Linux file system does not. So the DLLs are looked up through
# lower-case links to them, and each installed under its real name.
if(CMAKE_HOST_UNIX)
  set(index ${CMAKE_BINARY_DIR}/dll-index)
  file(REMOVE_RECURSE ${index})
  file(MAKE_DIRECTORY ${index})
  foreach(dir IN LISTS velbo_dll_dirs)
    file(GLOB found ${dir}/*.dll)
    foreach(dll IN LISTS found)
      get_filename_component(name ${dll} NAME)
      string(TOLOWER ${name} lower)
      if(NOT EXISTS ${index}/${lower})
        file(CREATE_LINK ${dll} ${index}/${lower} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  set(velbo_dll_dirs ${index})
endif()

install(TARGETS velbo RUNTIME DESTINATION .)
# The video module, which the program looks for beside itself.
install(TARGETS velbo_video LIBRARY DESTINATION .)
# Every program and DLL takes the modes velbo's own get (rwxr-xr-x), not
# those the SDK's build happened to give them.
install(PROGRAMS ${velbo_qwindows} DESTINATION platforms)
# The folders as arguments of the install script, each bracketed: a build
# folder's path may hold spaces.
set(velbo_dll_dir_arguments "")
foreach(dir IN LISTS velbo_dll_dirs)
  string(APPEND velbo_dll_dir_arguments " [[${dir}]]")
endforeach()
# A cross build reads imports with mingw's objdump; MSVC's build with dumpbin,
# CMake's default there.
set(velbo_read_imports "")
if(MINGW)
  set(velbo_read_imports "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND [[${CMAKE_OBJDUMP}]])")
endif()
# strip stamps each file's header with the time it runs, unless
# SOURCE_DATE_EPOCH says otherwise: the release's time
# (cmake/ReproducibleBuild.cmake) is stamped, so that the same build gives
# the same files, in the zip and in the setup program alike. The time stamps
# are then read back: the install fails if one would differ between builds.
install(CODE "
  ${velbo_read_imports}
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES [[$<TARGET_FILE:velbo>]]
    MODULES [[${velbo_qwindows}]] [[$<TARGET_FILE:velbo_video>]]
    DIRECTORIES ${velbo_dll_dir_arguments}
    RESOLVED_DEPENDENCIES_VAR dlls
    UNRESOLVED_DEPENDENCIES_VAR windows_own)
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  # velbo's files and the SDK's are linked without a time; Debian's (the
  # mingw runtime, zlib) carry the time of Debian's build, the same for all.
  set(sdk_roots [[${VELBO_WINDOWS_ROOTS}]])
  set(linked_here [[$<TARGET_FILE_NAME:velbo>]] [[$<TARGET_FILE_NAME:velbo_video>]] platforms/qwindows.dll)
  foreach(dll IN LISTS dlls)
    file(REAL_PATH \${dll} dll)
    file(INSTALL \${dll} DESTINATION \${root} FILE_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    foreach(sdk_root IN LISTS sdk_roots)
      cmake_path(IS_PREFIX sdk_root \"\${dll}\" NORMALIZE in_sdk)
      if(in_sdk)
        get_filename_component(name \${dll} NAME)
        list(APPEND linked_here \${name})
      endif()
    endforeach()
  endforeach()
  if(NOT [[${CMAKE_STRIP}]] STREQUAL \"\")
    if(NOT [[${VELBO_RELEASE_TIME}]] STREQUAL \"\")
      set(ENV{SOURCE_DATE_EPOCH} ${VELBO_RELEASE_TIME})
    endif()
    file(GLOB_RECURSE shipped \${root}/*.exe \${root}/*.dll)
    foreach(file IN LISTS shipped)
      execute_process(COMMAND [[${CMAKE_STRIP}]] --strip-unneeded \${file} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    if(NOT [[${CMAKE_OBJDUMP}]] STREQUAL \"\")
      execute_process(COMMAND [[${CMAKE_COMMAND}]] \"-DDIR=\${root}\" [[-DOBJDUMP=${CMAKE_OBJDUMP}]]
        -DRELEASE_TIME=${VELBO_RELEASE_TIME} \"-DLINKED_HERE=\${linked_here}\"
        -P [[${CMAKE_CURRENT_LIST_DIR}/CheckWindowsTimeStamps.cmake]]
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
")
