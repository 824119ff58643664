# The Debian package, made by CPack from whatever the install rules put under
# /usr. scripts/package writes it to dist/velbo_<version>_amd64.deb, the
# version being the one for this Debian release (cmake/DebianRelease.cmake).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velbo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${VELBO_DEB_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "velbo developers <velbo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video player that shows the picture as text characters")
set(CPACK_PACKAGE_DESCRIPTION [=[
velbo plays a video file as an animation of white text characters on a
black ground. Pick a file in the dialog: the player reads it, turns every
third frame into rows of characters chosen by brightness while it shows
how far it has got, and then plays the text frames in a loop, eight a
second, in a window of fixed size until the window is closed.

It opens whatever FFmpeg can decode, through OpenCV. It takes no options,
keeps no settings and writes no files.]=])

# velbo_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the linker cannot see: Qt loads its display plugins (X11 among them)
# at run time, and the dialog title and the loading line are Chinese, which
# needs a font with CJK characters.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk")

# The same build packs to the same bytes: CPack sorts the members, owns them
# by root and takes the files' modes as installed (folders included,
# cmake/ReproducibleBuild.cmake); the times are the release's.
set(CPACK_VELBO_RELEASE_TIME "${VELBO_RELEASE_TIME}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackReleaseTime.cmake)

include(CPack)
