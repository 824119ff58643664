# Read by CPack as it packs (CPACK_PROJECT_CONFIG_FILE; the Windows
# packages' config includes it). CPack stamps the package's members and
# every file in them with the time SOURCE_DATE_EPOCH gives, and writes their
# gzip headers without a time, only when that variable is set; else it takes
# the clock's. It is set here to the release's time (VELBO_RELEASE_TIME,
# cmake/ReproducibleBuild.cmake), whatever the caller's environment says, so
# that packing the same build gives the same bytes, however and whenever
# cpack is called.
if(NOT CPACK_VELBO_RELEASE_TIME STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VELBO_RELEASE_TIME})
endif()
