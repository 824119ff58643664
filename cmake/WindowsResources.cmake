# The program's identity on Windows, compiled into velbo.exe by the
# toolchain's resource compiler (windres for mingw-w64): its icon, which
# Explorer, the taskbar and the window's title bar show, and the version
# details of its Properties. The version is project(VERSION)'s.
enable_language(RC)

# The icon, drawn from data/velbo.svg at each size that Windows picks from,
# 32-bit with alpha: 16 and 24 (lists, title bars), 32 and 48 (the desktop,
# Alt+Tab), 64, and 256 (Explorer's large views), which is kept as PNG, as
# Windows reads it at that size. rsvg-convert and icotool write the same
# bytes for the same drawing.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(svg ${PROJECT_SOURCE_DIR}/data/velbo.svg)
set(VELBO_ICON ${PROJECT_BINARY_DIR}/velbo.ico)
set(draw "")
set(pictures "")
foreach(size 16 24 32 48 64 256)
  set(png ${PROJECT_BINARY_DIR}/icon/velbo-${size}.png)
  list(APPEND draw COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${svg})
  if(size EQUAL 256)
    list(APPEND pictures --raw=${png})
  else()
    list(APPEND pictures ${png})
  endif()
endforeach()
add_custom_command(OUTPUT ${VELBO_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
  ${draw}
  COMMAND ${ICOTOOL} --create --output=${VELBO_ICON} ${pictures}
  DEPENDS ${svg}
  COMMENT "Drawing the icon velbo.ico"
  VERBATIM)

set(rc ${PROJECT_BINARY_DIR}/velbo.rc)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/velbo.rc.in ${rc} @ONLY)
# windres does not tell the build which files a script reads.
set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${VELBO_ICON})
target_sources(velbo PRIVATE ${rc} ${VELBO_ICON})
