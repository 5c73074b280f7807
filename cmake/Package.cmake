# The Debian packages, three from one build, made from the install rules by
# cpack -G DEB in the build folder; scripts/package.sh makes the build with
# Debian's hardening flags and SOURCE_DATE_EPOCH first, as the packages are
# meant to be made:
#   polyfit-batch  the command and its manual page, without Qt: what a
#                  grading server installs;
#   polyfit        the windows, the desktop entry, the icons, the metadata,
#                  the observation files' MIME type and the translations; it
#                  depends on polyfit-batch, so one install gives both
#                  commands, as the metadata says, and recommends the page;
#   polyfit-web    the browser page, the same bytes on every architecture.
# Whatever is installed without a COMPONENT goes into polyfit (the default
# component, windows, is set at the top of the build); the command's files
# say COMPONENT batch, the page's COMPONENT web. Each package's dependencies
# are those of its binaries, found by dpkg-shlibdeps, and what no binary
# names: the window font (DejaVu Sans Condensed) and Qt's platform plugins.
# The source package in debian/ makes the same three packages with the same
# relations; debian/*.install takes the files of each component.

# Each package's own copyright (machine-readable, from LICENSE) and
# changelog, compressed without a time stamp. The page's copyright adds what
# emscripten compiled into it; the others name only the program's own files.
file(STRINGS ${POLYFIT_LICENSE} license_lines)
set(POLYFIT_LICENSE_TEXT)
set(past_notice FALSE)
foreach(line IN LISTS license_lines)
  if(past_notice)
    if(line STREQUAL "")
      string(APPEND POLYFIT_LICENSE_TEXT " .\n")
    else()
      string(APPEND POLYFIT_LICENSE_TEXT " ${line}\n")
    endif()
  elseif(line MATCHES "^Copyright ")
    set(past_notice TRUE)
  endif()
endforeach()
# Not from the blank line after the notice: the text starts at once.
string(REGEX REPLACE "^ \\.\n" "" POLYFIT_LICENSE_TEXT "${POLYFIT_LICENSE_TEXT}")
string(REGEX REPLACE "\n$" "" POLYFIT_LICENSE_TEXT "${POLYFIT_LICENSE_TEXT}")
set(POLYFIT_COPYRIGHT_EXTRA)
configure_file(cmake/copyright.in copyright @ONLY)
file(READ cmake/copyright-page.in POLYFIT_COPYRIGHT_EXTRA)
configure_file(cmake/copyright.in copyright-page @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT changelog.gz
  COMMAND ${GZIP} -9 -n -c ${POLYFIT_CHANGELOG} > changelog.gz
  DEPENDS ${POLYFIT_CHANGELOG}
  VERBATIM)
add_custom_target(changelog ALL DEPENDS changelog.gz)
set(components batch windows)
set(packages polyfit-batch polyfit)
if(POLYFIT_BUILD_PAGE)
  list(APPEND components web)
  list(APPEND packages polyfit-web)
endif()
foreach(component package IN ZIP_LISTS components packages)
  set(copyright ${PROJECT_BINARY_DIR}/copyright)
  if(component STREQUAL web)
    set(copyright ${PROJECT_BINARY_DIR}/copyright-page)
  endif()
  install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
    RENAME copyright COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# What lintian takes for something it is not.
if(POLYFIT_BUILD_PAGE)
  install(FILES debian/polyfit-web.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME polyfit-web COMPONENT web)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME polyfit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${POLYFIT_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${POLYFIT_CHANGELOG_MAINTAINER}")
if(POLYFIT_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${POLYFIT_HOMEPAGE}")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${POLYFIT_LICENSE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The folders of the packages, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${components})
set(CPACK_COMPONENTS_GROUPING IGNORE)
# <package>_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Descriptions wrapped as Debian's are: lines of at most 80.
set(CPACK_DEBIAN_BATCH_PACKAGE_NAME polyfit-batch)
set(CPACK_COMPONENT_BATCH_DESCRIPTION "\
least-squares polynomial fitting for teaching, command line
The command polyfit-batch fits any of the fifteen terms of a polynomial in
X and Y to a text file of observations by least squares, and writes a text
report of every coefficient with its standard deviation, the standard error
of unit weight and the residuals, and on request the picture of the fit as
SVG. Its messages are in Greek. It needs no window system: the window
program is in the package polyfit.")
# The one-package polyfit before 1.1 held the command and the page: each
# package that took a file over from it replaces it, and breaks it, so that
# an upgrade unpacks the new files over the old package's instead of
# stopping half-way with the command gone.
set(split_from "polyfit (<< 1.1)")
set(CPACK_DEBIAN_BATCH_PACKAGE_BREAKS "${split_from}")
set(CPACK_DEBIAN_BATCH_PACKAGE_REPLACES "${split_from}")
set(CPACK_DEBIAN_WINDOWS_PACKAGE_NAME polyfit)
set(CPACK_COMPONENT_WINDOWS_DESCRIPTION "\
least-squares polynomial fitting for teaching, in Greek
A desktop teaching tool for least-squares polynomial fitting, with a Greek
user interface. It fits any of the fifteen terms of a polynomial in X and Y
to a text file of observations, shows every coefficient with its standard
deviation, the standard error of unit weight and the residuals, plots the
fit and writes a text report. The command polyfit-batch, which it depends
on, runs the same fit without the windows.")
if(POLYFIT_BUILD_UI)
  set(CPACK_DEBIAN_WINDOWS_PACKAGE_DEPENDS
    "polyfit-batch (= ${PROJECT_VERSION}), fonts-dejavu-core, fonts-dejavu-extra, qt6-qpa-plugins")
  set(CPACK_DEBIAN_WINDOWS_PACKAGE_RECOMMENDS "polyfit-web")
endif()
set(CPACK_DEBIAN_WEB_PACKAGE_NAME polyfit-web)
set(CPACK_DEBIAN_WEB_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_WEB_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_WEB_PACKAGE_BREAKS "${split_from}")
set(CPACK_DEBIAN_WEB_PACKAGE_REPLACES "${split_from}")
set(CPACK_COMPONENT_WEB_DESCRIPTION "\
least-squares polynomial fitting for teaching, in the browser
The page polyfit.html makes the fit of the window program polyfit in any
browser, with nothing to install and nothing fetched: the same fifteen terms
of a polynomial in X and Y, the coefficients with their standard
deviations, the residuals, the same text report and picture. It is one file,
the same on every architecture; open /usr/share/polyfit/polyfit.html or
copy it to any computer.")

# Stripped as Debian strips: without the symbols, the debugging data and the
# compilers' .comment notes, which no program reads.
set(CPACK_STRIP_FILES OFF)
set(CPACK_POLYFIT_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPackage.cmake)

include(CPack)
