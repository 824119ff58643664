# Initial cache (cmake -C) for a build against the Windows SDK: takes the
# SDK's folders from the description scripts/windows/sdk wrote, named by the
# environment variable VELBO_WINDOWS_SDK_FILE.
# They are forced, so that a build folder follows the SDK when it is rebuilt.
include("$ENV{VELBO_WINDOWS_SDK_FILE}")
set(VELBO_WINDOWS_ROOTS "${VELBO_WINDOWS_ROOTS}" CACHE STRING "The Windows SDK's install folders" FORCE)
set(VELBO_WINDOWS_QT "${VELBO_WINDOWS_QT}" CACHE PATH "The Windows Qt build" FORCE)
# The Debian source packages that the SDK was built from, unpacked in src/ of
# the SDK's folder: the licence notices are taken from them.
get_filename_component(sdk_dir "$ENV{VELBO_WINDOWS_SDK_FILE}" DIRECTORY)
set(VELBO_WINDOWS_SDK_DIR "${sdk_dir}" CACHE PATH "The Windows SDK's folder" FORCE)
set(VELBO_WINDOWS_SDK_SOURCES "${VELBO_WINDOWS_SDK_SOURCES}" CACHE STRING
  "The Debian source packages that the Windows SDK was built from" FORCE)
# The Windows Qt runs its code generators (moc, uic, rcc) from the host's Qt
# of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
