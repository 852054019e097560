# Cross build for ARM64 with Debian's g++-aarch64-linux-gnu; programs that the build runs (the
# generators of the waveform data and the factory bank, the test discovery) and the tests run
# under qemu-aarch64 with the target's libraries from /usr/aarch64-linux-gnu.
# Used by make arm64: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# The host's X11, cairo and sndfile are of the wrong architecture: the ARM64 build makes the
# sound (plug-in core, generators, tests) without the editor and its tools.
set(VARNOXEL_EDITOR OFF CACHE BOOL "Build the editor and the tools that need X11, cairo or sndfile")
