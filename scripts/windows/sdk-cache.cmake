# Initial cache (cmake -C) for a build against the Windows SDK: takes the
# SDK's folders from the description scripts/windows/sdk wrote, named by the
# environment variable VELBO_WINDOWS_SDK_FILE.
include("$ENV{VELBO_WINDOWS_SDK_FILE}")
set(VELBO_WINDOWS_ROOTS "${VELBO_WINDOWS_ROOTS}" CACHE STRING "The Windows SDK's install folders")
set(VELBO_WINDOWS_QT "${VELBO_WINDOWS_QT}" CACHE PATH "The Windows Qt build")
