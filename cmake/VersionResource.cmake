# The version resource of the Windows modules: the file and product
# version, the product, the company, a description and the copyright that
# Windows shows in a file's Properties -> Details and installers compare.
# Everything comes from the project version and the names below, so a new
# version needs no edit here. mingw's windres compiles it.

set(LUMETA_PRODUCT "Lumeta")
set(LUMETA_COMPANY "Merovance")
# The year of LICENSE's copyright line, so the two never disagree.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright" LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) " "" copyright_holder "${copyright_line}")
if(copyright_holder STREQUAL "" OR copyright_holder STREQUAL copyright_line)
  message(FATAL_ERROR "LICENSE has no 'Copyright (c) <year> <holder>' line")
endif()
set(LUMETA_COPYRIGHT "Copyright (C) ${copyright_holder}")

# lumeta_version_resource(<target> <description>): gives a Windows module
# target its resource; does nothing elsewhere. The original file name is
# the target's output name with its suffix, as the file ships.
function(lumeta_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_SHARED_MODULE_SUFFIX})
  endif()
  set(LUMETA_RC_DESCRIPTION "${description}")
  set(LUMETA_RC_INTERNAL_NAME "${name}")
  set(LUMETA_RC_FILE_NAME "${name}${suffix}")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionResource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
