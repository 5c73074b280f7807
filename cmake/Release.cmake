# What a release is, each from one source. The changelog gives the version,
# the release date and the maintainer: its newest entry, at the top, in
# Debian's changelog format.
#   polyfit (VERSION) DISTRIBUTION; urgency=...
#    -- NAME <ADDRESS>  Www, DD Mmm YYYY HH:MM:SS +0000
# Sets POLYFIT_CHANGELOG_VERSION, POLYFIT_RELEASE_DATE (YYYY-MM-DD),
# POLYFIT_RELEASE_EPOCH (seconds since 1970, the SOURCE_DATE_EPOCH of the
# packages) and POLYFIT_CHANGELOG_MAINTAINER. Read before project(), which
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
set(hour ${CMAKE_MATCH_5})
set(minute ${CMAKE_MATCH_6})
set(second ${CMAKE_MATCH_7})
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
# Days since 1970-01-01 of a date of the Gregorian calendar, counted from
# March so that the leap day falls at the end of the year.
if(month LESS_EQUAL 2)
  math(EXPR y "${year} - 1")
  math(EXPR m "${month} + 9")
else()
  set(y ${year})
  math(EXPR m "${month} - 3")
endif()
math(EXPR era "${y} / 400")
math(EXPR year_of_era "${y} - ${era} * 400")
math(EXPR day_of_year "(153 * ${m} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era
  "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR POLYFIT_RELEASE_EPOCH
  "((${days} * 24 + ${hour}) * 60 + ${minute}) * 60 + ${second}")
foreach(name heading trailer months day month year hour minute second y m era year_of_era
    day_of_year day_of_era days)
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
