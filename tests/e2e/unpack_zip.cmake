# cmake -DZIP=... -DDIR=... -P unpack_zip.cmake: unpacks ZIP into DIR, which
# holds nothing else afterwards.
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "no ${ZIP}: scripts/windows/build makes it")
endif()
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${DIR}")
file(GLOB entries "${DIR}/*")
list(LENGTH entries count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the zip holds ${count} entries at its top, not one folder")
endif()
