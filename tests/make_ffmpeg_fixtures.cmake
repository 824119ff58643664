# Makes, with the host's ffmpeg, the files a test program lists with
# --list-fixtures (one a line: the file's name, a tab, the arguments that
# come before it), for a program that cannot run ffmpeg itself: a Windows
# program under Wine.
#
#   cmake -DPROGRAM=<test program> [-DEMULATOR=<runner, e.g. wine>]
#         -DFOLDER=<where the files go> -P make_ffmpeg_fixtures.cmake
foreach(required PROGRAM FOLDER)
  if(NOT ${required})
    message(FATAL_ERROR "make_ffmpeg_fixtures.cmake needs -D${required}=...")
  endif()
endforeach()

execute_process(COMMAND ${EMULATOR} ${PROGRAM} --list-fixtures
  OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EMULATOR} ${PROGRAM} --list-fixtures: ${result}")
endif()
# A Windows program ends its lines with CR LF.
string(REPLACE "\r" "" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")

file(MAKE_DIRECTORY ${FOLDER})
set(made 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^\t]+)\t(.+)$")
    continue()
  endif()
  set(file ${FOLDER}/${CMAKE_MATCH_1})
  separate_arguments(arguments UNIX_COMMAND "${CMAKE_MATCH_2}")
  # An earlier run may have left it without permissions.
  file(REMOVE ${file})
  execute_process(COMMAND ffmpeg -nostdin -hide_banner -loglevel error -y ${arguments} ${file}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ffmpeg ${arguments} ${file}: ${result}")
  endif()
  math(EXPR made "${made} + 1")
endforeach()
if(made EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} listed no fixtures")
endif()
message(STATUS "made ${made} files in ${FOLDER}")
