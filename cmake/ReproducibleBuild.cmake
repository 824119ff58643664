# What makes the same sources give the same bytes, whoever builds them,
# wherever and whenever: one time for the release instead of the clock, no
# build folder's path in the binaries, and installed folders whose modes do
# not follow the umask of the one who builds. scripts/reproduce checks the
# Debian package for it, and with --windows the Windows downloads.

# The release's time, in seconds since the epoch: the date of the
# changelog's latest entry, as Debian's own builds take it. Every stamp that
# a download carries is this time: CPack's in the Debian package and the
# Windows zip (cmake/CPackReleaseTime.cmake), strip's in the Windows files'
# headers (cmake/WindowsBundle.cmake), tar's in the Windows sources archive
# (scripts/windows/sources). Empty where dpkg-parsechangelog is missing
# (outside Debian and its kin), and such a build stamps the clock's time.
set(VELBO_RELEASE_TIME "")
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${PROJECT_SOURCE_DIR}/data/changelog -S Timestamp
    OUTPUT_VARIABLE VELBO_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog)
endif()

# The compiler writes the paths of the files it reads into what it makes
# (__FILE__ in assertion messages, the debug information): the source and
# build folders are written as relative ones, so that a checkout anywhere
# gives the same binaries. The later option wins where both match (a build
# folder inside the source). A Windows build also reads the headers of the
# SDK (VELBO_WINDOWS_SDK_DIR, scripts/windows/sdk-cache.cmake), whose folder
# lies in each builder's own home.
if(NOT MSVC AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  if(VELBO_WINDOWS_SDK_DIR)
    add_compile_options(-ffile-prefix-map=${VELBO_WINDOWS_SDK_DIR}=windows-sdk)
  endif()
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

# mingw-w64's linker writes the time of the link into each program's and
# DLL's header and export table. Without it, both read 0; strip then stamps
# the header with the release's time (cmake/WindowsBundle.cmake).
if(MINGW)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# The folders that an install makes take these modes rather than the
# umask's; the files take theirs from the install rules.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
