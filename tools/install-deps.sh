#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need, when any is missing.
# Usage: tools/install-deps.sh [build|test|demo|package|bench|windows|arm64]...
#   build    the plug-in, its LV2 bundle and its tools (every goal includes it)
#   test     the tests: GoogleTest, the host programs they drive, the manual's tool, packaging
#   demo     make demo;  package  make package;  bench  make bench
#   windows  make windows and the Windows tests: MinGW-w64 (posix threads), static zlib,
#            GoogleTest's source, wine (64-bit), zip
#   arm64    the ARM64 cross build and qemu to run it (make arm64, make test-arm64): the cross
#            compiler with the target's C library and libstdc++, qemu-aarch64, GoogleTest's
#            source (built for the target)
set -euo pipefail

build_packages=(cmake g++ make pkg-config binutils libsndfile1-dev libcairo2-dev libfreetype-dev zlib1g-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 libx11-dev lv2-dev liblilv-dev libjack-jackd2-dev)
test_libraries=(libgtest-dev libgmock-dev libbenchmark-dev)
package_packages=(dpkg-dev file)
# lv2_validate (lv2-dev) needs sordi; jackd2 brings the dummy back end, jack_midiseq and jack_rec.
lv2_test_packages=(sordi lilv-utils jalv jackd2)
# The standalone program's desktop entry and metainfo are checked by their validators.
standalone_test_packages=(desktop-file-utils appstream)
test_packages=("${test_libraries[@]}" "${package_packages[@]}" "${lv2_test_packages[@]}" "${standalone_test_packages[@]}" libxtst-dev libfftw3-dev locales amsynth ardour xvfb clang clang-format clang-tidy libclang-rt-14-dev)
demo_packages=(sox)
windows_packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest wine wine64 zip xvfb python3)
arm64_packages=(g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest)

wanted=("${build_packages[@]}")
for goal in "$@"; do
  case "$goal" in
    build) ;;
    test) wanted+=("${test_packages[@]}") ;;
    arm64) wanted+=("${arm64_packages[@]}") ;;
    demo) wanted+=("${demo_packages[@]}") ;;
    package) wanted+=("${package_packages[@]}") ;;
    bench) wanted+=("${test_libraries[@]}") ;;
    windows) wanted+=("${windows_packages[@]}") ;;
    *) echo "install-deps: unknown goal '$goal'" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them as root with:" >&2
  echo "  apt-get update && ${command[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
"${command[@]}"
