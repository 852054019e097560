# Initial cache of the fuzz build: cmake -C fuzz/FuzzBuild.cmake -S . -B build-fuzz (forced, so
# that a change here reaches an existing build folder).
# clang, and every target instrumented for libFuzzer with AddressSanitizer and UBSan (float to
# integer overflow included), so that coverage reaches the whole plug-in. -O1 keeps asserts on.
# The C++ library's own functions are left out of the coverage (fuzz/coverage-ignore.txt).
# Integer comparisons are not traced: that halves the speed of the per-sample loops, and the
# plug-in fuzzer's input needs no magic numbers; libFuzzer still sees string comparisons.
set(VARNOXEL_FUZZ ON CACHE BOOL "" FORCE)
set(VARNOXEL_BENCH OFF CACHE BOOL "" FORCE)
set(CMAKE_C_COMPILER clang CACHE STRING "" FORCE)
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "" FORCE)
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
set(VARNOXEL_FUZZ_FLAGS "-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all \
-fno-sanitize-coverage=trace-cmp -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/coverage-ignore.txt \
-fno-omit-frame-pointer")
set(CMAKE_C_FLAGS "${VARNOXEL_FUZZ_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS "${VARNOXEL_FUZZ_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g" CACHE STRING "" FORCE)
