# What CPack makes for Windows users from the install rules, in dist/:
#   velbo-<version>-windows-x64.zip        one folder to unzip anywhere;
#   velbo-<version>-windows-x64-setup.exe  a setup program made by NSIS.
# The setup program installs into Program Files\velbo (or the folder chosen
# on its page or with /D=), shows the licence, adds a Start-menu entry and
# an entry in Windows' list of installed programs, and runs unattended with
# /S; its uninstaller removes all of it. Installing over an installed velbo
# of any version removes that one first.

set(CPACK_GENERATOR ZIP NSIS)
# CPack hands the values below to NSIS exactly as written here: no second
# round of CMake escapes.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME velbo)
set(CPACK_PACKAGE_VENDOR "${VELBO_VENDOR}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME velbo-${PROJECT_VERSION}-windows-x64)
# Made in the build tree, then copied to dist/ (WindowsDownloads.cmake).
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_VELBO_STAGING ${CPACK_PACKAGE_DIRECTORY})
set(CPACK_VELBO_DOWNLOADS ${PROJECT_SOURCE_DIR}/dist)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The zip holds one folder; the setup program installs that folder's content.
# Both are packed with the release's time, in a fixed order; the zip is
# written again for that by Python (cmake/rewrite_zip.py).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WindowsPackagesPerGenerator.cmake)
set(CPACK_VELBO_RELEASE_TIME "${VELBO_RELEASE_TIME}")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_VELBO_PYTHON ${Python3_EXECUTABLE})

set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velbo")
# CPack keeps the chosen Start-menu folder under the vendor's key.
set(vendor_key "Software\\${VELBO_VENDOR}")

# CPack's default stub is a 32-bit program, which a Windows without its
# 32-bit layer (a 64-bit-only Wine, for one) cannot start; this is NSIS's
# 64-bit stub. NSIS would keep each file's time, the time of the build, in
# the setup program, to set it on the installed file; the installed files
# take the time they are installed at instead. FileFunc.nsh brings GetSize,
# for the size shown in the list of installed programs. An installed velbo
# is replaced where it is, unless another folder is chosen.
set(CPACK_NSIS_DEFINES "
  Target amd64-unicode
  SetDateSave off
  !include \"FileFunc.nsh\"
  InstallDirRegKey HKLM \"${uninstall_key}\" \"InstallLocation\"
  BrandingText \"velbo ${PROJECT_VERSION}\"
")
set(CPACK_NSIS_PACKAGE_NAME velbo)
set(CPACK_NSIS_DISPLAY_NAME velbo)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY velbo)
# One key for every version, so that a newer velbo finds an older one and
# replaces it.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY velbo)

# The setup program's pictures, drawn while building: velbo's icon on white
# at the top of its pages (150 x 57 pixels), and on black, as velbo plays,
# beside its first and last pages (164 x 314).
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
set(svg ${PROJECT_SOURCE_DIR}/data/velbo.svg)
set(header ${PROJECT_BINARY_DIR}/setup-header.bmp)
set(side ${PROJECT_BINARY_DIR}/setup-side.bmp)
add_custom_command(OUTPUT ${header} ${side}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
  COMMAND ${RSVG_CONVERT} --width=49 --height=49 --output=${PROJECT_BINARY_DIR}/icon/velbo-49.png ${svg}
  COMMAND ${IMAGEMAGICK_CONVERT} -size 150x57 xc:white ${PROJECT_BINARY_DIR}/icon/velbo-49.png
          -geometry +4+4 -composite -type TrueColor BMP3:${header}
  COMMAND ${RSVG_CONVERT} --width=128 --height=128 --output=${PROJECT_BINARY_DIR}/icon/velbo-128.png ${svg}
  COMMAND ${IMAGEMAGICK_CONVERT} -size 164x314 xc:black ${PROJECT_BINARY_DIR}/icon/velbo-128.png
          -geometry +18+24 -composite -type TrueColor BMP3:${side}
  DEPENDS ${svg}
  COMMENT "Drawing the setup program's pictures"
  VERBATIM)
add_custom_target(setup_pictures ALL DEPENDS ${header} ${side})
set(CPACK_PACKAGE_ICON ${header})
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${side})
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${side})
set(CPACK_NSIS_MUI_ICON ${VELBO_ICON})
set(CPACK_NSIS_MUI_UNIICON ${VELBO_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME velbo.exe)

# The program lies at the top of the installed folder, not in bin\ as CPack's
# own shortcuts assume.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
  "CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\velbo.lnk\" \"$INSTDIR\\velbo.exe\" \"\" \"$INSTDIR\\velbo.exe\" 0")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete \"$SMPROGRAMS\\$MUI_TEMP\\velbo.lnk\"")

# The values of the uninstall entry that CPack does not write. EstimatedSize
# is in KiB.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr SHCTX \"${uninstall_key}\" \"InstallLocation\" \"$INSTDIR\"
  WriteRegStr SHCTX \"${uninstall_key}\" \"QuietUninstallString\" '\"$INSTDIR\\Uninstall.exe\" /S'
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  WriteRegDWORD SHCTX \"${uninstall_key}\" \"EstimatedSize\" $0
")
# CPack removes its key under the vendor's but leaves the vendor's key, empty.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"${vendor_key}\\velbo\"
  DeleteRegKey /ifempty SHCTX \"${vendor_key}\"
")

# An installed velbo, of any version, is removed first by its own
# uninstaller, run in place so that it can be waited for; that leaves the
# uninstaller itself and its folder, which are removed here then.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "
  ReadRegStr $0 SHCTX \"${uninstall_key}\" \"InstallLocation\"
  StrCmp $0 \"\" no_previous
  IfFileExists \"$0\\Uninstall.exe\" 0 no_previous
    ClearErrors
    ExecWait '\"$0\\Uninstall.exe\" /S _?=$0' $1
    IfErrors +2
    StrCmp $1 0 previous_removed
      MessageBox MB_OK|MB_ICONSTOP \"The installed velbo in $0 could not be removed.\" /SD IDOK
      Abort
  previous_removed:
    Delete \"$0\\Uninstall.exe\"
    RMDir \"$0\"
  no_previous:
")

include(CPack)
