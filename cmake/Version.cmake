# The project version above is the only place the version is written. The
# plug-in reports it to hosts packed as major << 16 | minor << 8 | patch and
# as the decimal major * 10000 + minor * 100 + patch; the release archives
# and the test host's identity check take it from here as well.

foreach(part MAJOR MINOR PATCH)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    message(FATAL_ERROR "project(VERSION) needs all three parts, major.minor.patch")
  endif()
endforeach()
# Above 99 a minor or patch number would spill into the next decimal place
# of the number hosts show, and a major number above 255 would make the packed one unusual.
if(PROJECT_VERSION_MINOR GREATER 99 OR PROJECT_VERSION_PATCH GREATER 99 OR PROJECT_VERSION_MAJOR GREATER 255)
  message(FATAL_ERROR "Version ${PROJECT_VERSION}: minor and patch must be 0..99, major 0..255")
endif()

math(EXPR LUMETA_VERSION_PACKED
  "(${PROJECT_VERSION_MAJOR} << 16) | (${PROJECT_VERSION_MINOR} << 8) | ${PROJECT_VERSION_PATCH}"
  OUTPUT_FORMAT HEXADECIMAL)
math(EXPR LUMETA_VERSION_DECIMAL
  "${PROJECT_VERSION_MAJOR} * 10000 + ${PROJECT_VERSION_MINOR} * 100 + ${PROJECT_VERSION_PATCH}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/LumetaVersion.h.in ${CMAKE_BINARY_DIR}/generated/LumetaVersion.h @ONLY)
# For every target: the code that reports the version and the tests and
# hosts that check it read the same header.
include_directories(${CMAKE_BINARY_DIR}/generated)
