# The program's icon as PNG pictures, each drawn from the one drawing,
# data/velbo.svg, by rsvg-convert (which writes the same bytes for the same
# drawing): the Windows icon (cmake/WindowsResources.cmake) and the Linux
# desktops' sizes (data/CMakeLists.txt) both take them from here.
#
#   velbo_icon_pictures(COMMANDS PICTURES SIZE...)
#
# sets COMMANDS to the commands that draw velbo-SIZE.png, SIZE x SIZE
# pixels, into ${PROJECT_BINARY_DIR}/icon/ for each SIZE (for an
# add_custom_command whose OUTPUT is PICTURES), and PICTURES to those files.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(VELBO_ICON_DRAWING ${PROJECT_SOURCE_DIR}/data/velbo.svg)

function(velbo_icon_pictures commands_var pictures_var)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon)
  set(pictures "")
  foreach(size IN LISTS ARGN)
    set(png ${PROJECT_BINARY_DIR}/icon/velbo-${size}.png)
    list(APPEND commands COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png}
         ${VELBO_ICON_DRAWING})
    list(APPEND pictures ${png})
  endforeach()
  set(${commands_var} ${commands} PARENT_SCOPE)
  set(${pictures_var} ${pictures} PARENT_SCOPE)
endfunction()
