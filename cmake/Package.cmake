# The Debian package, made from the install rules: cpack -G DEB in the build
# folder, or scripts/package.sh. Its dependencies are those of the binaries,
# found by dpkg-shlibdeps, and what no binary names: the window font (DejaVu
# Sans Condensed) and Qt's platform plugins, without which no window opens.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME polyfit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The polyfit developers")
set(CPACK_PACKAGE_CONTACT "${POLYFIT_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${POLYFIT_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "least-squares polynomial fitting for teaching, in Greek")
# Wrapped as a Debian description is: one paragraph, lines of at most 80.
set(CPACK_PACKAGE_DESCRIPTION "\
A desktop teaching tool for least-squares polynomial fitting, with a Greek
user interface. It fits any of the fifteen terms of a polynomial in X and Y
to a text file of observations, shows every coefficient with its standard
deviation, the standard error of unit weight and the residuals, and writes
a text report. The command polyfit-batch runs the same fit without the
windows.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# polyfit_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(POLYFIT_BUILD_UI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, qt6-qpa-plugins")
endif()

include(CPack)
