# Boost.Math for the WebAssembly build: the host's header-only Boost, seen
# through a folder that holds its boost/ and nothing else, so that no other
# host header can take the place of emscripten's own.
find_path(POLYFIT_HOST_BOOST boost/version.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
  NO_DEFAULT_PATH)
if(NOT POLYFIT_HOST_BOOST)
  set(Boost_FOUND FALSE)
  return()
endif()
set(boost_root ${CMAKE_BINARY_DIR}/include-roots/boost)
file(MAKE_DIRECTORY ${boost_root})
file(CREATE_LINK ${POLYFIT_HOST_BOOST}/boost ${boost_root}/boost SYMBOLIC)
if(NOT TARGET Boost::headers)
  add_library(Boost::headers INTERFACE IMPORTED)
  set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${boost_root}
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${boost_root})
endif()
file(STRINGS ${POLYFIT_HOST_BOOST}/boost/version.hpp version_line REGEX "^#define BOOST_VERSION ")
string(REGEX REPLACE ".* ([0-9]+)$" "\\1" number "${version_line}")
math(EXPR Boost_VERSION_MAJOR "${number} / 100000")
math(EXPR Boost_VERSION_MINOR "${number} / 100 % 1000")
math(EXPR Boost_VERSION_PATCH "${number} % 100")
set(Boost_VERSION "${Boost_VERSION_MAJOR}.${Boost_VERSION_MINOR}.${Boost_VERSION_PATCH}")
set(Boost_FOUND TRUE)
