# Finds the FFmpeg libraries of the Windows SDK for OpenCV's FFmpeg backend.
# OpenCV asks pkg-config only on other systems; for a Windows target it takes
# what this module reports: FFMPEG_FOUND, FFMPEG_INCLUDE_DIRS,
# FFMPEG_LIBRARIES and FFMPEG_lib<name>_VERSION for each library.
set(FFMPEG_INCLUDE_DIRS "")
set(FFMPEG_LIBRARIES "")
set(FFMPEG_FOUND TRUE)
foreach(name avcodec avformat avutil swscale)
  string(TOUPPER ${name} upper)
  find_path(FFMPEG_${name}_INCLUDE_DIR lib${name}/version.h)
  # the GNU import library, not the MSVC one that FFmpeg installs beside
  find_library(FFMPEG_${name}_LIBRARY NAMES lib${name}.dll.a ${name})
  if(NOT FFMPEG_${name}_INCLUDE_DIR OR NOT FFMPEG_${name}_LIBRARY)
    set(FFMPEG_FOUND FALSE)
    continue()
  endif()
  # The version is spelt out in version.h (and, from FFmpeg 5.1 on, partly
  # in version_major.h).
  set(version_text "")
  foreach(header version_major.h version.h)
    if(EXISTS ${FFMPEG_${name}_INCLUDE_DIR}/lib${name}/${header})
      file(READ ${FFMPEG_${name}_INCLUDE_DIR}/lib${name}/${header} text)
      string(APPEND version_text "${text}")
    endif()
  endforeach()
  foreach(part MAJOR MINOR MICRO)
    string(REGEX MATCH "#define LIB${upper}_VERSION_${part} +([0-9]+)" _ "${version_text}")
    set(${part} ${CMAKE_MATCH_1})
  endforeach()
  set(FFMPEG_lib${name}_VERSION ${MAJOR}.${MINOR}.${MICRO})
  set(FFMPEG_lib${name}_FOUND TRUE)
  list(APPEND FFMPEG_INCLUDE_DIRS ${FFMPEG_${name}_INCLUDE_DIR})
  list(APPEND FFMPEG_LIBRARIES ${FFMPEG_${name}_LIBRARY})
endforeach()
list(REMOVE_DUPLICATES FFMPEG_INCLUDE_DIRS)
if(FFMPEG_FOUND)
  message(STATUS "FFmpeg: ${FFMPEG_LIBRARIES} (libavcodec ${FFMPEG_libavcodec_VERSION})")
endif()
