# The Windows SDK's folders in the build's cache, read from the description
# that scripts/windows/sdk wrote, named by VELBO_WINDOWS_SDK_FILE (the
# windows preset names the default cache's; scripts/windows/build names the
# one it uses). CMakeLists.txt includes this before project(), which reads
# the toolchain file, which needs the folders.
# They are forced, so that a build folder follows the SDK when it is rebuilt.
get_filename_component(sdk_file "${VELBO_WINDOWS_SDK_FILE}" REALPATH)
if(NOT EXISTS "${sdk_file}")
  message(FATAL_ERROR "No Windows SDK at ${VELBO_WINDOWS_SDK_FILE}: scripts/windows/sdk builds it, and "
    "scripts/windows/build names the one in use")
endif()
include("${sdk_file}")
set(VELBO_WINDOWS_ROOTS "${VELBO_WINDOWS_ROOTS}" CACHE STRING "The Windows SDK's install folders" FORCE)
set(VELBO_WINDOWS_QT "${VELBO_WINDOWS_QT}" CACHE PATH "The Windows Qt build" FORCE)
# The Debian source packages that the SDK was built from, unpacked in src/ of
# the SDK's folder: the licence notices are taken from them.
get_filename_component(sdk_dir "${sdk_file}" DIRECTORY)
set(VELBO_WINDOWS_SDK_DIR "${sdk_dir}" CACHE PATH "The Windows SDK's folder" FORCE)
set(VELBO_WINDOWS_SDK_SOURCES "${VELBO_WINDOWS_SDK_SOURCES}" CACHE STRING
  "The Debian source packages that the Windows SDK was built from" FORCE)
# The Windows Qt runs its code generators (moc, uic, rcc) from the host's Qt
# of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
