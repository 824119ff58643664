# Cross-compiling for 64-bit Windows with mingw-w64 (posix thread model, so
# that std::thread and std::mutex work). The SDK's install prefixes are
# handed in through VELBO_WINDOWS_ROOTS, a list of folders searched as
# sysroots beside the compiler's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile() projects see the same roots.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELBO_WINDOWS_ROOTS)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${VELBO_WINDOWS_ROOTS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
