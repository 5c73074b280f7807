# The warnings every target of the project compiles with. They are put on
# each target rather than on the whole folder tree, so that a target added
# later gets them without asking and code from elsewhere never does. CI's
# builds (scripts/test.sh) make every warning an error.
option(POLYFIT_WERROR "Treat every compiler warning as an error" OFF)
set(POLYFIT_WARNINGS -Wall -Wextra)
if(POLYFIT_WERROR)
  list(APPEND POLYFIT_WARNINGS -Werror)
endif()

# Puts the warnings on every target that compiles code, in the folder given
# and the folders below it; called once, after every folder has been added.
function(polyfit_add_warnings folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${POLYFIT_WARNINGS})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(below IN LISTS folders)
    polyfit_add_warnings(${below})
  endforeach()
endfunction()
