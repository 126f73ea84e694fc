# Windows x86 (i686).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LUMETA_WINE wine)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
