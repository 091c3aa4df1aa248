# The Debian package that scripts/package builds with CPack: build/vesk_VERSION_amd64.deb with
# everything `cmake --install` puts under /usr, binaries stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME vesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "vesk <${VESK_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver showing the outdoor temperature in very large digits")
set(CPACK_PACKAGE_DESCRIPTION "vesk fills every idle screen with the current outdoor temperature for your
place, in very large digits with a minus bar and a degree ring, or with a
clock, or with both in turn. It runs as an XScreenSaver hack and brings 30
font families of its own.

The package holds the saver (vesk-saver) with its options window, which
the desktop's menu opens as \"vesk\"; vesk-installer, which makes it
XScreenSaver's program for the current user and asks for the city; and
vesk, a command-line companion for the settings, the weather and places.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VESK_CONTACT_URL})
# dpkg-shlibdeps finds the libraries the binaries link; the Qt plug-ins are loaded at run time
# (the platform, the location service), so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6positioning6-plugins, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
include(CPack)
