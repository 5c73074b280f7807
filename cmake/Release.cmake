# What a release is, each from one source. The changelog gives the version,
# the release date and the maintainer: its newest entry, at the top, in
# Debian's changelog format.
#   polyfit (VERSION) DISTRIBUTION; urgency=...
#    -- NAME <ADDRESS>  Www, DD Mmm YYYY HH:MM:SS +0000
# Sets POLYFIT_CHANGELOG_VERSION, POLYFIT_RELEASE_DATE (YYYY-MM-DD),
# POLYFIT_CHANGELOG_MAINTAINER and its mail address POLYFIT_CONTACT (scripts/package.sh takes the entry's time as
# SOURCE_DATE_EPOCH through dpkg-parsechangelog). Read before project(), which
# takes the version from it.
set(POLYFIT_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${POLYFIT_CHANGELOG})
file(STRINGS ${POLYFIT_CHANGELOG} heading LIMIT_COUNT 1)
if(NOT heading MATCHES "^polyfit \\(([0-9]+(\\.[0-9]+)*)\\) ")
  message(FATAL_ERROR "changelog: the first line is not 'polyfit (VERSION) ...': ${heading}")
endif()
set(POLYFIT_CHANGELOG_VERSION ${CMAKE_MATCH_1})
file(STRINGS ${POLYFIT_CHANGELOG} trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES
    "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) \\+0000$")
  message(FATAL_ERROR "changelog: the newest entry's last line is not "
    "' -- NAME <ADDRESS>  Www, DD Mmm YYYY HH:MM:SS +0000': ${trailer}")
endif()
set(POLYFIT_CHANGELOG_MAINTAINER "${CMAKE_MATCH_1}")
set(day ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_4})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_3} month)
if(month LESS 0)
  message(FATAL_ERROR "changelog: no month '${CMAKE_MATCH_3}': ${trailer}")
endif()
math(EXPR month "${month} + 1")
if(month LESS 10)
  set(POLYFIT_RELEASE_DATE ${year}-0${month}-${day})
else()
  set(POLYFIT_RELEASE_DATE ${year}-${month}-${day})
endif()
# Read after the date, whose matches it would overwrite.
string(REGEX REPLACE "^.*<([^>]+)>$" "\\1" POLYFIT_CONTACT "${POLYFIT_CHANGELOG_MAINTAINER}")
foreach(name heading trailer months day month year)
  unset(${name})
endforeach()

set(POLYFIT_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${POLYFIT_LICENSE})
file(STRINGS ${POLYFIT_LICENSE} notice REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT notice MATCHES "^Copyright \\(c\\) ([0-9][0-9,-]*[0-9]) (.+)$")
  message(FATAL_ERROR "LICENSE: no line 'Copyright (c) YEARS HOLDER': ${notice}")
endif()
set(POLYFIT_COPYRIGHT_YEARS ${CMAKE_MATCH_1})
set(POLYFIT_COPYRIGHT_HOLDER ${CMAKE_MATCH_2})
unset(notice)
