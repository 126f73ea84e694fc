# Third-party libraries come from Debian's packages. For the Windows builds
# zlib is Debian's mingw package and libpng is cross-built from Debian's
# source package by tools/build-libpng-mingw.sh into the build folder.

include(GoogleTest)

if(WIN32)
  set(LUMETA_DEPS_PREFIX ${CMAKE_BINARY_DIR}/deps CACHE PATH "Prefix of the cross-built libpng")
  if(NOT EXISTS ${LUMETA_DEPS_PREFIX}/lib/libpng16.a)
    message(STATUS "Cross-building libpng into ${LUMETA_DEPS_PREFIX}")
    execute_process(
      COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build-libpng-mingw.sh ${LUMETA_MINGW_TRIPLE} ${LUMETA_DEPS_PREFIX}
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "libpng cross build failed")
    endif()
  endif()
  add_library(lumeta_zlib STATIC IMPORTED)
  set_target_properties(lumeta_zlib PROPERTIES IMPORTED_LOCATION /usr/${LUMETA_MINGW_TRIPLE}/lib/libz.a)
  add_library(lumeta_png STATIC IMPORTED)
  set_target_properties(lumeta_png PROPERTIES
    IMPORTED_LOCATION ${LUMETA_DEPS_PREFIX}/lib/libpng16.a
    INTERFACE_INCLUDE_DIRECTORIES ${LUMETA_DEPS_PREFIX}/include
    INTERFACE_LINK_LIBRARIES lumeta_zlib)
  add_library(PNG::PNG ALIAS lumeta_png)

  # GoogleTest from Debian's source package, built with the cross compiler.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PUBLIC "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/GTestMingwNotification.h")
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gtest ALIAS gtest)
  endif()
else()
  find_package(PNG REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
  if(LUMETA_BENCHMARKS)
    find_package(benchmark REQUIRED)
  endif()
endif()
