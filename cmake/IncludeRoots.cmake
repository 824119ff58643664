# velbo_include_root(TARGET PATH...): the one include folder TARGET and
# whatever links it see of the sources, holding only the PATHs (folders or
# files, relative to the source tree), linked in from the sources. Headers
# are included by their path in the tree ("worker/worker.h"); a library
# whose folder may not be used is then not found at all, instead of being
# ruled out by a comment. scripts/check-style's layering check covers what
# one include folder cannot rule out (Qt, OpenCV's video input).
function(velbo_include_root target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
