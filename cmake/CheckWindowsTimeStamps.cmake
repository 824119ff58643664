# cmake -DDIR=... -DOBJDUMP=... -DRELEASE_TIME=... -DLINKED_HERE=... -P CheckWindowsTimeStamps.cmake
#
# Fails unless every .exe and .dll below the Windows folder DIR carries the
# release's time RELEASE_TIME (seconds since the epoch) in its header, and
# unless the export tables of the files that velbo's build and the SDK's
# linked, LINKED_HERE (names below DIR), carry none (0), as read by
# mingw-w64's objdump OBJDUMP. With RELEASE_TIME empty (no release time
# known), the headers hold the clock's time and only the export tables are
# checked. Debian's DLLs carry the time of Debian's build in theirs, the
# same for everyone with the same packages, so they are not checked.

cmake_minimum_required(VERSION 3.25)

# The header's time as objdump shows it, in ctime's form ("Thu Jan  1
# 00:00:00 1970"); it shows it in the local time zone, so it runs in UTC.
if(NOT RELEASE_TIME STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${RELEASE_TIME})
  string(TIMESTAMP expected_header "%a %b %d %H:%M:%S %Y" UTC)
  string(REGEX REPLACE "^(... ...) 0" "\\1  " expected_header "${expected_header}")
endif()

file(GLOB_RECURSE shipped RELATIVE ${DIR} ${DIR}/*.exe ${DIR}/*.dll)
set(wrong "")
foreach(file IN LISTS shipped)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC ${OBJDUMP} -p ${DIR}/${file}
    OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dump MATCHES "\nTime/Date\t+([^\n]*)")
    list(APPEND wrong "${file}: objdump shows no header time")
    continue()
  endif()
  set(header "${CMAKE_MATCH_1}")
  if(DEFINED expected_header AND NOT header STREQUAL expected_header)
    list(APPEND wrong "${file}: header time ${header}, not the release's ${expected_header}")
  endif()
  if(file IN_LIST LINKED_HERE AND dump MATCHES "\nTime/Date stamp[ \t]+([0-9a-fA-F]+)" AND NOT CMAKE_MATCH_1 STREQUAL "0")
    list(APPEND wrong "${file}: export table time 0x${CMAKE_MATCH_1}, not 0 (linked without --no-insert-timestamp?)")
  endif()
endforeach()
if(NOT shipped)
  message(FATAL_ERROR "no .exe or .dll in ${DIR}")
endif()
if(wrong)
  list(JOIN wrong "\n  " wrong)
  message(FATAL_ERROR "Time stamps that would make each build of the Windows folder differ:\n  ${wrong}")
endif()
