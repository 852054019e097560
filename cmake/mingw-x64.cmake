# 64-bit Windows with Debian's MinGW-w64 cross compiler:
#   cmake -S . -B build/windows-x64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x64.cmake
set(VARNOXEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(VARNOXEL_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
