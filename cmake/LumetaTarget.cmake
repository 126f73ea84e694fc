# Settings shared by every target of our own.

# The engine's results are compared sample by sample against a model and
# across targets, so the compiler may not reorder or fuse the arithmetic.
set(LUMETA_FP_FLAGS -ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i686|i386|x86$")
  # x87 would compute with 80-bit intermediates and break bit identity.
  list(APPEND LUMETA_FP_FLAGS -msse2 -mfpmath=sse)
  # The 32-bit Windows heap and the stacks 32-bit hosts call in with are
  # only 8- and 4-byte aligned, while the engine keeps SSE2 values that
  # need 16: objects of such types get aligned allocations, and functions
  # realign their stack when they need it.
  list(APPEND LUMETA_FP_FLAGS -faligned-new=8 -mstackrealign)
endif()

# Reproducible binaries: two checkouts in different folders must give the
# same bytes, so no absolute path of the checkout or the build folder may
# reach the objects (__FILE__, debug information). Paths become relative to
# the top of the checkout, where a debugger finds the sources. A build
# folder outside the checkout gets a map of its own.
set(LUMETA_REPRO_FLAGS -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
string(FIND "${CMAKE_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/" binary_in_source)
if(NOT binary_in_source EQUAL 0)
  list(APPEND LUMETA_REPRO_FLAGS -ffile-prefix-map=${CMAKE_BINARY_DIR}=./build)
endif()
if(WIN32)
  # A PE header carries a link time stamp unless told otherwise.
  set(LUMETA_REPRO_LINK_FLAGS -Wl,--no-insert-timestamp)
else()
  # The build id is a hash of the contents, so it is stable from one build
  # to the next; it stays because debuggers use it to find the separate
  # debug file.
  set(LUMETA_REPRO_LINK_FLAGS -Wl,--build-id=sha1)
endif()
# For every target of the tree, generated sources and other people's code
# included; the resource compiler takes no such flags.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${LUMETA_REPRO_FLAGS}>")
add_link_options(${LUMETA_REPRO_LINK_FLAGS})

set(LUMETA_SANITIZE_FLAGS "")
if(LUMETA_SANITIZE AND NOT WIN32)
  foreach(s IN LISTS LUMETA_SANITIZE)
    list(APPEND LUMETA_SANITIZE_FLAGS -fsanitize=${s})
  endforeach()
  list(APPEND LUMETA_SANITIZE_FLAGS -fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

function(lumeta_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror ${LUMETA_FP_FLAGS} ${LUMETA_SANITIZE_FLAGS})
  if(LUMETA_SANITIZE_FLAGS)
    target_link_options(${target} PRIVATE ${LUMETA_SANITIZE_FLAGS})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A static library for one folder of the tree.
function(lumeta_library name)
  add_library(${name} STATIC ${ARGN})
  lumeta_settings(${name})
endfunction()

# Links an executable or module statically against the mingw runtime so
# that the Windows binaries need nothing but system DLLs.
function(lumeta_static_runtime target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()

# A GoogleTest executable registered with CTest. On Windows builds it runs
# under wine through CMAKE_CROSSCOMPILING_EMULATOR.
function(lumeta_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  lumeta_settings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  lumeta_static_runtime(${name})
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
