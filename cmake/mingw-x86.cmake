# 32-bit Windows with Debian's MinGW-w64 cross compiler:
#   cmake -S . -B build/windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86.cmake
set(VARNOXEL_MINGW_TRIPLE i686-w64-mingw32)
set(VARNOXEL_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# SSE2 arithmetic as on x86-64 (not the x87 unit's 80-bit registers), so that the 32-bit DLL
# renders what the 64-bit builds render; nothing beyond SSE2.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
