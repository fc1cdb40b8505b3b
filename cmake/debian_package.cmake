# `cpack -G DEB` in a build folder makes tessellar_<version>_amd64.deb of what `cmake --install` puts
# down, installed under /usr.
set(CPACK_PACKAGE_NAME tessellar)
set(CPACK_PACKAGE_VENDOR Brelvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop workbench for writing, testing and building Python scripts")
# Debian shows the long description as it stands: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Brelvik Tessellar works on one Python script at a time: it checks the
script's syntax with plain-language explanations, test-runs it with its output
in a console, installs missing packages with pip, builds it into a program
with PyInstaller, packs the build into a portable ZIP, schedules it as a task
and hands code and error reports to a chat assistant.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A package carries no debugging information; the build folder keeps it.
set(CPACK_STRIP_FILES ON)

# Who answers for the package: -DTESSELLAR_PACKAGE_MAINTAINER="Name <address>", or the environment
# variable of that name when the build folder is first configured. It also signs the changelog and is
# the contact in the copyright file.
set(maintainer "Brelvik <support@brelvik.com>")
if(NOT "$ENV{TESSELLAR_PACKAGE_MAINTAINER}" STREQUAL "")
  set(maintainer "$ENV{TESSELLAR_PACKAGE_MAINTAINER}")
endif()
set(TESSELLAR_PACKAGE_MAINTAINER "${maintainer}"
  CACHE STRING "The Maintainer of the Debian package: Name <address>")
if(NOT TESSELLAR_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR
    "TESSELLAR_PACKAGE_MAINTAINER must read \"Name <address>\", not \"${TESSELLAR_PACKAGE_MAINTAINER}\"")
endif()
if(TESSELLAR_PACKAGE_MAINTAINER MATCHES "@(.+\\.)?example\\.(com|org|net)>$")
  message(FATAL_ERROR "TESSELLAR_PACKAGE_MAINTAINER names a placeholder address: ${TESSELLAR_PACKAGE_MAINTAINER}")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TESSELLAR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.brelvik.com) # MAKER_SITE in src/app/app_identity.h
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The libraries the binary links are found by dpkg-shlibdeps. Listed by hand is what it cannot see:
# Qt's display plugins, loaded at start, and the Python the workbench makes its environment with
# (python3 -m venv, then pip inside it); the embedded runtime names /usr/bin/python3.11 as its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, python3.11, python3, python3-venv, python3-pip")
# The fonts the window's widths were drawn for, and xdg-open for opening folders and addresses.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-crosextra-carlito, fonts-inconsolata, xdg-utils")

include(CPack)
