# Initial cache (cmake -C) for a build against the Windows SDK: takes the
# SDK's folders from the description scripts/windows/sdk wrote, named by the
# environment variable VELBO_WINDOWS_SDK_FILE.
include("$ENV{VELBO_WINDOWS_SDK_FILE}")
set(VELBO_WINDOWS_ROOTS "${VELBO_WINDOWS_ROOTS}" CACHE STRING "The Windows SDK's install folders")
set(VELBO_WINDOWS_QT "${VELBO_WINDOWS_QT}" CACHE PATH "The Windows Qt build")
# The Windows Qt runs its code generators (moc, uic, rcc) from the host's Qt
# of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
