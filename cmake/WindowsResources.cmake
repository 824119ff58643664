# The program's identity on Windows, compiled into velbo.exe by the
# toolchain's resource compiler (windres for mingw-w64): its icon, which
# Explorer, the taskbar and the window's title bar show, and the version
# details of its Properties. The version is project(VERSION)'s.
enable_language(RC)

# The icon, drawn from data/velbo.svg (cmake/IconPictures.cmake) at each
# size that Windows picks from, 32-bit with alpha: 16 and 24 (lists, title
# bars), 32 and 48 (the desktop, Alt+Tab), 64, and 256 (Explorer's large
# views), which is kept as PNG, as Windows reads it at that size. icotool
# writes the same bytes for the same pictures.
include(${PROJECT_SOURCE_DIR}/cmake/IconPictures.cmake)
find_program(ICOTOOL icotool REQUIRED)
set(VELBO_ICON ${PROJECT_BINARY_DIR}/velbo.ico)
velbo_icon_pictures(draw pngs 16 24 32 48 64 256)
list(TRANSFORM pngs REPLACE "^(.*-256\\.png)$" "--raw=\\1" OUTPUT_VARIABLE pictures)
add_custom_command(OUTPUT ${VELBO_ICON}
  ${draw}
  COMMAND ${ICOTOOL} --create --output=${VELBO_ICON} ${pictures}
  DEPENDS ${VELBO_ICON_DRAWING}
  COMMENT "Drawing the icon velbo.ico"
  VERBATIM)

set(rc ${PROJECT_BINARY_DIR}/velbo.rc)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/velbo.rc.in ${rc} @ONLY)
# windres does not tell the build which files a script reads.
set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${VELBO_ICON})
target_sources(velbo PRIVATE ${rc} ${VELBO_ICON})
