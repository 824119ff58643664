# velbo_install_with_runpath(TARGET DESTINATION RUNPATH): installs a Linux
# program or module built here with RUNPATH as its run-time search path.
#
# install(TARGETS) with an INSTALL_RPATH would do the same, but to rewrite
# the path in place at install time CMake pads the build tree's path with a
# trailing ':', an empty element that has the loader look in the current
# folder first. So the binary is installed as a file, and its path (the
# build tree's, always OpenCV's folder under the cache, longer than any
# RUNPATH given here, or already this one) is rewritten in the installed
# copy; a stripped install (CPack's) strips it as install(TARGETS) would.
function(velbo_install_with_runpath target destination runpath)
  # A build that links with the installed path (the package's,
  # CMAKE_BUILD_WITH_INSTALL_RPATH) takes it from here.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${destination})
  install(CODE "
    set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\")
    # (READ_ELF gives the path as a list, its elements split at the colons)
    file(READ_ELF \"\${file}\" RUNPATH built)
    string(REPLACE \";\" \":\" built \"\${built}\")
    if(NOT built)
      message(FATAL_ERROR \"\${file} has no run-time search path to replace\")
    endif()
    file(RPATH_CHANGE FILE \"\${file}\" OLD_RPATH \"\${built}\" NEW_RPATH [[${runpath}]])
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endfunction()
