# Run by CPack for the setup program once the files are laid out in its
# staging folder (CPACK_PRE_BUILD_SCRIPTS). The uninstaller's list of files
# to delete and folders to remove is written into it; CPack would list them
# in the order the folder is read in, which depends on the file system. Here
# they are in the order of their names, each folder after what it holds.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT files)
set(folders ${entries})
list(REMOVE_ITEM folders ${files})
list(SORT folders)
list(REVERSE folders)

set(CPACK_NSIS_DELETE_FILES "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND CPACK_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${file}\"\n")
endforeach()
set(CPACK_NSIS_DELETE_DIRECTORIES "")
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND CPACK_NSIS_DELETE_DIRECTORIES "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
