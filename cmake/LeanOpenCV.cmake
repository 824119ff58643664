# The OpenCV that velbo is built on: OpenCV 4.6 with core, imgproc and
# videoio on FFmpeg alone, mended where its FFmpeg reader read past a buffer.
# scripts/lean-opencv builds it (for Windows, scripts/windows/sdk does, with
# the same recipe), and scripts/build hands it in as OpenCV_DIR. The
# program, the video module, the tests and the benchmarks all link it, so
# what is tested is what ships.
#
# On Linux its shared libraries go, when installed, into the program's own
# library folder beside the video module, and the program and the module find
# them there through a RUNPATH relative to themselves. Frames cross from the
# module to the program as cv::Mat, so the process must hold one copy of
# OpenCV's core: one set of shared libraries, loaded once, gives that.

# The presets name it through a link in the work tree (.velbo/opencv-linux,
# which scripts/lean-opencv makes): the build names the folder it leads to,
# as OpenCV's own files work out their install prefix from where they lie.
if(OpenCV_DIR)
  get_filename_component(OpenCV_DIR "${OpenCV_DIR}" REALPATH)
endif()
find_package(OpenCV 4 QUIET COMPONENTS core imgproc videoio)
if(CMAKE_CROSSCOMPILING)
  set(velbo_lean_opencv_hint "The Windows build takes it from the SDK that scripts/windows/sdk builds")
else()
  set(velbo_lean_opencv_hint "velbo is built on its own lean OpenCV: scripts/build builds it once \
(scripts/lean-opencv) and configures with -DOpenCV_DIR=\"$(scripts/lean-opencv)\"")
endif()
if(NOT OpenCV_FOUND)
  message(FATAL_ERROR "OpenCV not found. ${velbo_lean_opencv_hint}.")
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Another OpenCV (a distribution's) would build, but would bring its
  # dependencies and lack the mended reader that the tests count on.
  if(NOT EXISTS "${OpenCV_INSTALL_PATH}/velbo-lean-opencv")
    message(FATAL_ERROR "The OpenCV in ${OpenCV_DIR} was not built by scripts/lean-opencv. "
      "${velbo_lean_opencv_hint}.")
  endif()
  # videoio needs imgcodecs, so the module needs it too. Each library is
  # installed once, under the name the loader looks for (its SONAME): no
  # links, which CPack would also count at full size in the package's
  # Installed-Size. A stripped install (CPack's) strips only the targets
  # built here; these are stripped as the program is.
  foreach(library opencv_core opencv_imgproc opencv_imgcodecs opencv_videoio)
    get_target_property(configurations ${library} IMPORTED_CONFIGURATIONS)
    list(GET configurations 0 configuration)
    get_target_property(file ${library} IMPORTED_LOCATION_${configuration})
    get_target_property(soname ${library} IMPORTED_SONAME_${configuration})
    install(FILES ${file} DESTINATION ${VELBO_PRIVATE_LIBDIR} RENAME ${soname})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELBO_PRIVATE_LIBDIR}/${soname}\")
    endif()")
  endforeach()
endif()
