# Run by CPack after it has made the zip (CPACK_POST_BUILD_SCRIPTS). CPack's
# zip lists its members in the order the staging folder is read in, which
# depends on the file system, and records the owner of each and the modes
# that the umask gave to the files the install writes: it is written again
# by rewrite_zip.py, sorted, without owners, with the release's time
# (SOURCE_DATE_EPOCH, set by CPackReleaseTime.cmake) and fixed modes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(COMMAND ${CPACK_VELBO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/rewrite_zip.py ${package}
      "$ENV{SOURCE_DATE_EPOCH}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
