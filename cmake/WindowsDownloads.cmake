# Run by CPack after each package (CPACK_POST_BUILD_SCRIPTS, last): the
# packages that the build's own `cpack` made in its staging folder go to
# dist/, the downloads alone; CPack's working files stay in the build tree.
# A package made elsewhere (cpack -B, as the installer test's older setup
# program) is not a download.
if(CPACK_PACKAGE_DIRECTORY STREQUAL CPACK_VELBO_STAGING)
  file(MAKE_DIRECTORY "${CPACK_VELBO_DOWNLOADS}")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    file(COPY_FILE "${package}" "${CPACK_VELBO_DOWNLOADS}/${name}")
  endforeach()
endif()
