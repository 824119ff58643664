# cmake -DDIR=... -DVERSION=... -DSDK_DIR=... -DSDK_SOURCES=...
#       -P WriteWindowsNotices.cmake
#
# Writes DIR/licenses/<component>.txt for every third-party DLL that the
# Windows folder DIR ships: what the files are, their exact version, their
# licence in full, where their source is, and Debian's record of the
# copyright and licence of every part of that source. Fails for a DLL that no
# notice covers, and for an FFmpeg built under the GPL or with non-free parts.
#
# SDK_DIR is the Windows SDK's cache folder (its sources in src/), SDK_SOURCES
# the Debian source packages it was built from ("ffmpeg 7:5.1.9-0+deb12u1,
# opencv ...").

cmake_minimum_required(VERSION 3.25)

set(archive velbo-${VERSION}-windows-x64-sources.tar.xz)
set(common /usr/share/common-licenses)
set(rule "---------------------------------------------------------------------------")

# The upstream version in a Debian version: 7:5.1.9-0+deb12u1 -> 5.1.9.
function(upstream_version debian out)
  string(REGEX REPLACE "^[0-9]+:" "" v "${debian}")
  string(REGEX MATCH "^[0-9.]+[0-9]" v "${v}")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# The Debian version of the SDK's source package PACKAGE, and the folder that
# it is unpacked in.
function(sdk_source package version_out dir_out)
  string(REGEX MATCH "(^|, )${package} ([^,]+)" found "${SDK_SOURCES}")
  if(NOT found)
    message(FATAL_ERROR "the Windows SDK names no source package ${package}: ${SDK_SOURCES}")
  endif()
  set(version "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "^[0-9]+:" "" bare "${version}")
  set(dir ${SDK_DIR}/src/${package}-${bare})
  if(NOT EXISTS ${dir}/debian/copyright)
    message(FATAL_ERROR "no unpacked source of ${package} ${version} in ${dir}")
  endif()
  set(${version_out} "${version}" PARENT_SCOPE)
  set(${dir_out} "${dir}" PARENT_SCOPE)
endfunction()

# The version of an installed Debian package and its source package's name
# and version.
function(debian_package package version_out source_out)
  execute_process(COMMAND dpkg-query -W "-f=\${Version}\n\${source:Package} \${source:Version}" ${package}
    OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" out "${out}")
  list(GET out 0 version)
  list(GET out 1 source)
  set(${version_out} "${version}" PARENT_SCOPE)
  set(${source_out} "${source}" PARENT_SCOPE)
endfunction()

# Every DLL below DIR but velbo's own, by its path in DIR.
file(GLOB_RECURSE dlls RELATIVE ${DIR} ${DIR}/*.dll)
list(REMOVE_ITEM dlls velbo_video.dll)
list(SORT dlls)
set(unclaimed ${dlls})

# notice(NAME TITLE PATTERN HEADER RECORD LICENCES...): writes
# licenses/NAME.txt for the DLLs whose paths match PATTERN: TITLE, the files,
# HEADER, the texts of the LICENCES (names in /usr/share/common-licenses),
# then Debian's RECORD (a copyright file), then the texts of the further
# licences that the record names by their place on a Debian system.
function(notice name title pattern header record)
  set(files "")
  foreach(dll IN LISTS dlls)
    if(dll MATCHES "${pattern}")
      list(APPEND files ${dll})
    endif()
  endforeach()
  if(NOT files)
    message(FATAL_ERROR "the folder ships no DLL of ${name} (${pattern})")
  endif()
  set(left ${unclaimed})
  list(REMOVE_ITEM left ${files})
  set(unclaimed ${left} PARENT_SCOPE)

  string(LENGTH "${title}" length)
  string(REPEAT "=" ${length} underline)
  list(JOIN files ", " file_list)
  set(text "${title}\n${underline}\n\nFiles:    ${file_list}\n${header}\n")

  set(included "")
  foreach(licence IN LISTS ARGN)
    file(REAL_PATH ${common}/${licence} real)
    list(APPEND included ${real})
    file(READ ${real} body)
    string(APPEND text "\n${rule}\nThe licence: ${licence}\n${rule}\n\n${body}")
  endforeach()

  # A record from the SDK's sources is named by its place in the unpacked
  # source package: the SDK's folder is the builder's own.
  file(READ ${record} body)
  string(REPLACE "${SDK_DIR}/src/" "" record_name "${record}")
  string(APPEND text "\n${rule}\nThe copyright holders and licences of every part of the source, as\n"
    "Debian records them (${record_name})\n${rule}\n\n${body}")

  string(REGEX MATCHALL "${common}/[A-Za-z0-9.+_-]*[A-Za-z0-9]" named "${body}")
  list(REMOVE_DUPLICATES named)
  foreach(path IN LISTS named)
    if(NOT EXISTS ${path})
      continue()
    endif()
    file(REAL_PATH ${path} real)
    if(real IN_LIST included)
      continue()
    endif()
    list(APPEND included ${real})
    get_filename_component(licence ${real} NAME)
    file(READ ${real} body)
    string(APPEND text "\n${rule}\n${licence}, which the record above names as ${path}\n${rule}\n\n${body}")
  endforeach()
  file(WRITE ${DIR}/licenses/${name}.txt "${text}")
endfunction()

# Where the source of what the SDK builds is.
function(sdk_header out package version patch)
  set(how "          package ${package}, version ${version}")
  if(patch)
    string(APPEND how ",\n          with velbo's ${patch}")
  endif()
  set(${out} "Built by: velbo's scripts/windows/sdk with mingw-w64, from Debian's source
${how}.
Source:   ${archive},
          published beside this program, holds that source package, the
          patches and the scripts that build these files; its README says
          how." PARENT_SCOPE)
endfunction()

# Where the source of what Debian builds is.
function(debian_header out package)
  debian_package(${package} version source)
  set(${out} "Built by: Debian: these are the files of its package ${package},
          version ${version}, unchanged.
Source:   Debian's source package ${source}." PARENT_SCOPE)
endfunction()

# --- what the SDK builds --------------------------------------------------

sdk_source(qt6-base qt_version qt_dir)
upstream_version(${qt_version} qt)
sdk_header(how qt6-base ${qt_version} "patch qt-windows-plugin-without-opengl.patch")
notice(Qt "Qt ${qt}" "^(Qt6[A-Za-z]+\\.dll|platforms/qwindows\\.dll)$"
  "Licence:  the GNU Lesser General Public License, version 3 (LGPL-3.0-only),
          below, with the GNU General Public License, version 3, that it
          builds on.
${how}"
  ${qt_dir}/debian/copyright LGPL-3 GPL-3)

# FFmpeg under the GPL, or with non-free parts, could not ship with velbo: the
# libraries say how they were configured, and under which licence.
sdk_source(ffmpeg ffmpeg_version ffmpeg_dir)
upstream_version(${ffmpeg_version} ffmpeg)
file(GLOB avcodec "${DIR}/avcodec-*.dll")
if(NOT avcodec)
  message(FATAL_ERROR "No avcodec DLL in ${DIR}")
endif()
file(STRINGS "${avcodec}" configuration REGEX "--target-os=")
file(STRINGS "${avcodec}" licence REGEX "^libavcodec license: ")
if(NOT configuration OR NOT licence)
  message(FATAL_ERROR "${avcodec} does not say how it was configured or under which licence")
endif()
if(configuration MATCHES "--enable-(gpl|nonfree)")
  message(FATAL_ERROR "FFmpeg was configured with --enable-${CMAKE_MATCH_1}: ${configuration}")
endif()
if(NOT licence STREQUAL "libavcodec license: LGPL version 2.1 or later")
  message(FATAL_ERROR "FFmpeg says it is under another licence: ${licence}")
endif()
# The folder it was built in says nothing about it.
string(REGEX REPLACE "--prefix=[^ ]* " "" configuration "${configuration}")
string(REGEX REPLACE " --" "\n  --" configuration "  ${configuration}")
sdk_header(how ffmpeg ${ffmpeg_version} "")
notice(FFmpeg "FFmpeg ${ffmpeg}" "^(avcodec|avdevice|avfilter|avformat|avutil|postproc|swresample|swscale)-[0-9]+\\.dll$"
  "Licence:  the GNU Lesser General Public License, version 2.1 or (at your
          option) any later version (LGPL-2.1-or-later), below.
${how}

FFmpeg was configured without --enable-gpl and without --enable-nonfree:
these libraries hold no code under the GPL and none that may not be
passed on, and say so themselves (\"${licence}\").
Their configuration, as they carry it:
${configuration}"
  ${ffmpeg_dir}/debian/copyright LGPL-2.1)

sdk_source(opencv opencv_version opencv_dir)
upstream_version(${opencv_version} opencv)
sdk_header(how opencv ${opencv_version} "patches opencv-ffmpeg-reader-bounds.patch and\n          opencv-ffmpeg-reader-limits.patch")
notice(OpenCV "OpenCV ${opencv}" "^libopencv_[a-z]+[0-9]*\\.dll$"
  "Licence:  the Apache License, version 2.0, below.
${how}"
  ${opencv_dir}/debian/copyright Apache-2.0)

# --- what Debian builds ---------------------------------------------------

debian_package(libz-mingw-w64 zlib_version zlib_source)
upstream_version(${zlib_version} zlib)
debian_header(how libz-mingw-w64)
notice(zlib "zlib ${zlib}" "^zlib1\\.dll$"
  "Licence:  the zlib licence (License: Zlib in Debian's record below).
${how}"
  /usr/share/doc/libz-mingw-w64/copyright)

debian_package(gcc-mingw-w64-x86-64-posix-runtime gcc_version gcc_source)
upstream_version(${gcc_version} gcc)
debian_header(how gcc-mingw-w64-x86-64-posix-runtime)
notice(GCC-runtime "The GCC ${gcc} runtime libraries: libstdc++ and libgcc"
  "^(libstdc\\+\\+-6|libgcc_s_seh-1)\\.dll$"
  "Licence:  the GNU General Public License, version 3 or (at your option)
          any later version, below, with the GCC Runtime Library Exception,
          version 3.1, in Debian's record below: programs built with GCC
          may ship these libraries under terms of their own choice.
${how}"
  /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright GPL-3)

debian_package(mingw-w64-x86-64-dev mingw_version mingw_source)
upstream_version(${mingw_version} mingw)
debian_header(how mingw-w64-x86-64-dev)
notice(winpthreads "winpthreads, of mingw-w64 ${mingw}" "^libwinpthread-1\\.dll$"
  "Licence:  the MIT (Expat) licence and the BSD licence of Lockless Inc.
          (mingw-w64-libraries/winpthreads/ in Debian's record below).
${how}
          The mingw-w64 runtime's start-up code in every program and DLL
          here is under the licences in the same record."
  /usr/share/doc/mingw-w64-x86-64-dev/copyright)

if(unclaimed)
  message(FATAL_ERROR "no licence notice covers ${unclaimed}")
endif()
