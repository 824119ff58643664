# The Debian release this build is for, read from the build machine's
# /etc/os-release (packages are built where they run), and the package's
# version for it. The first release was made for Debian 12, whose package
# keeps the plain version (velbo_1.0.0_amd64.deb); a build for another
# release adds +deb<release> (velbo_1.0.0+deb13_amd64.deb), as Debian's own
# updates for a stable release do: it sorts after the plain version, so a
# system upgraded from Debian 12 to 13 moves on to the build for 13, and
# the two packages cannot be mistaken for each other.
#   VELBO_DEBIAN_RELEASE   12, 13, ... (empty where the file names none)
#   VELBO_DEBIAN_CODENAME  bookworm, trixie, ...
#   VELBO_DEB_VERSION      the package's version
set(VELBO_DEBIAN_RELEASE "")
set(VELBO_DEBIAN_CODENAME "")
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release os_release)
  foreach(line IN LISTS os_release)
    if(line MATCHES "^VERSION_ID=\"?([0-9]+)\"?$")
      set(VELBO_DEBIAN_RELEASE ${CMAKE_MATCH_1})
    elseif(line MATCHES "^VERSION_CODENAME=\"?([a-z]+)\"?$")
      set(VELBO_DEBIAN_CODENAME ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
if(VELBO_DEBIAN_RELEASE STREQUAL "" OR VELBO_DEBIAN_RELEASE STREQUAL "12")
  set(VELBO_DEB_VERSION ${PROJECT_VERSION})
else()
  set(VELBO_DEB_VERSION ${PROJECT_VERSION}+deb${VELBO_DEBIAN_RELEASE})
endif()
