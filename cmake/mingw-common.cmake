# Shared part of the MinGW-w64 toolchain files: Debian's cross compilers (the posix-thread
# variants, for std::thread), a static runtime, and nothing from the build machine's libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${VARNOXEL_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${VARNOXEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOXEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOXEL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VARNOXEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: a DLL or program that needs only the DLLs
# every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Programs built here run under wine on this machine (tests, the render host).
find_program(VARNOXEL_WINE NAMES wine wine64)
if(VARNOXEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNOXEL_WINE})
endif()

# pkg-config sees only the cross libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${VARNOXEL_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
