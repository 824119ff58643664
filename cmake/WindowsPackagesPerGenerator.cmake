# Read by CPack for each generator (CPACK_PROJECT_CONFIG_FILE): the zip holds
# one folder named as the zip; the setup program installs that folder's
# content and is named as the zip with -setup. Both are packed with the
# release's time (CPackReleaseTime.cmake), and what the packer would take
# from the file system (the order of the files, their owner and modes) is
# fixed: the same build gives the same bytes. Each then goes to dist/
# (WindowsDownloads.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/CPackReleaseTime.cmake)
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/RewriteWindowsZip.cmake
    ${CMAKE_CURRENT_LIST_DIR}/WindowsDownloads.cmake)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/WindowsSetupUninstallList.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/WindowsDownloads.cmake)
endif()
