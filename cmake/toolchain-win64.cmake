# Windows x86_64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LUMETA_WINE wine64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
