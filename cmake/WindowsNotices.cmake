# The licences that the Windows folder carries: velbo's own, LICENSE, and in
# licenses/ a notice for each third-party part that it ships (Qt, FFmpeg,
# OpenCV, zlib, the GCC runtime, winpthreads), written when the folder is
# laid out, from the sources that the SDK was built from and Debian's
# records (cmake/WriteWindowsNotices.cmake).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
if(NOT VELBO_WINDOWS_SDK_DIR)
  message(WARNING "Not built against the Windows SDK of scripts/windows/sdk: the folder gets no licence notices")
  return()
endif()
install(CODE "
  execute_process(COMMAND [[${CMAKE_COMMAND}]]
    \"-DDIR=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\"
    -DVERSION=${PROJECT_VERSION}
    [[-DSDK_DIR=${VELBO_WINDOWS_SDK_DIR}]]
    [[-DSDK_SOURCES=${VELBO_WINDOWS_SDK_SOURCES}]]
    -P [[${CMAKE_CURRENT_LIST_DIR}/WriteWindowsNotices.cmake]]
    COMMAND_ERROR_IS_FATAL ANY)
")
