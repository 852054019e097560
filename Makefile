# Varnoxel: `make install` and `make demo` set up what they need, build the plug-in and use it;
# `make test` builds and runs everything a developer checks.
BUILD_DIR := build
ASAN_DIR := build-asan
TSAN_DIR := build-tsan
WINDOWS_DIRS := $(BUILD_DIR)/windows-x64 $(BUILD_DIR)/windows-x86
ARM64_DIR := build-arm64
PREFIX ?= $(HOME)/.vst
LV2_PREFIX ?= $(HOME)/.lv2
STANDALONE_PREFIX ?= $(HOME)/.local
SYSTEM_PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# A musician's build makes the plug-in folder only: no tests, and warnings stay warnings (a
# fresh build folder configured without the tests leaves -Werror off; one that make test set up
# keeps it, so switching between the two rebuilds nothing). The developer's build adds the
# tests and benchmarks and treats every warning as an error.
PLUGIN_OPTIONS := -DVARNOXEL_TESTS=OFF
TEST_OPTIONS := -DVARNOXEL_TESTS=ON -DVARNOXEL_WERROR=ON

export ASAN_OPTIONS := detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS := halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS := halt_on_error=1:second_deadlock_stack=1

.PHONY: all build demo install install-system package manual windows arm64 fuzz test test-plain test-asan test-tsan test-windows test-arm64 test-arm64-cpu bench clean

all: build

# The plug-in folder, build/Varnoxel/: Varnoxel.so, Varnoxel.dlx and VarnoxelDefault.vxb; and the
# LV2 bundle beside it, build/Varnoxel.lv2/.
build:
	@tools/install-deps.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(PLUGIN_OPTIONS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target varnoxel-folder varnoxel-lv2-folder

demo:
	@tools/install-deps.sh build demo
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(PLUGIN_OPTIONS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target varnoxel-folder varnoxel-render varnoxel-demo-picture
	tools/render-demo.sh $(BUILD_DIR) examples/demo.mid demo.wav demo.png

# The LV2 bundle into ~/.lv2, which every LV2 host (Ardour among them) scans, the VST 2 folder
# into ~/.vst for the VST 2 hosts that scan it (see the README's host table), and the standalone
# program under $(STANDALONE_PREFIX): bin/varnoxel, lib/varnoxel/ and the desktop files under share/.
install: build
	install -d "$(LV2_PREFIX)/Varnoxel.lv2"
	install -m 755 $(BUILD_DIR)/Varnoxel.lv2/Varnoxel.so "$(LV2_PREFIX)/Varnoxel.lv2/"
	install -m 644 $(addprefix $(BUILD_DIR)/Varnoxel.lv2/,$(LV2_DATA_FILES)) "$(LV2_PREFIX)/Varnoxel.lv2/"
	install -d "$(PREFIX)/Varnoxel"
	install -m 755 $(BUILD_DIR)/Varnoxel/Varnoxel.so "$(PREFIX)/Varnoxel/"
	install -m 644 $(BUILD_DIR)/Varnoxel/Varnoxel.dlx $(BUILD_DIR)/Varnoxel/VarnoxelDefault.vxb "$(PREFIX)/Varnoxel/"
	@echo "Installed into $(LV2_PREFIX)/Varnoxel.lv2 (LV2) and $(PREFIX)/Varnoxel (VST 2)"
	cmake --install $(BUILD_DIR) --prefix "$(STANDALONE_PREFIX)" --component standalone
	@echo "Installed the program into $(STANDALONE_PREFIX)/bin/varnoxel"

# For every user and every host, Ardour included: $(SYSTEM_PREFIX)/lib/vst/Varnoxel and
# $(SYSTEM_PREFIX)/lib/lv2/Varnoxel.lv2 (as root).
install-system: build
	@if [ ! -w "$(SYSTEM_PREFIX)" ]; then \
	  echo "install-system writes $(SYSTEM_PREFIX)/lib/vst: run it as root (sudo make install-system)" >&2; \
	  exit 1; \
	fi
	cmake --install $(BUILD_DIR) --prefix "$(SYSTEM_PREFIX)"
	@echo "Installed into $(SYSTEM_PREFIX)/lib/vst/Varnoxel and $(SYSTEM_PREFIX)/lib/lv2/Varnoxel.lv2, the program into $(SYSTEM_PREFIX)/bin/varnoxel"

# A Debian package that installs /usr/lib/vst/Varnoxel and /usr/lib/lv2/Varnoxel.lv2:
# build/package/varnoxel_VERSION_amd64.deb.
package:
	@tools/install-deps.sh build package
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && cpack
	@ls $(BUILD_DIR)/package/*.deb

# Rewrites the generated parts of docs/manual.md and its pictures from the code.
manual:
	@tools/install-deps.sh build test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_OPTIONS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target varnoxel-manual varnoxel-folder
	$(BUILD_DIR)/bin/varnoxel-manual --write .

# The Windows plug-in folders, build/windows-x64/Varnoxel/ and build/windows-x86/Varnoxel/
# (Varnoxel.dll, Varnoxel.dlx, VarnoxelDefault.vxb), and a zip of each beside them, cross-built
# with MinGW-w64. The data files and the bitmaps come from generators built natively in
# $(BUILD_DIR) (configured as a musician's build when it is new). The 64-bit build also makes
# the render host, varnoxel-render.exe.
windows:
	@tools/install-deps.sh build windows
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,$(PLUGIN_OPTIONS)) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target varnoxel-wavedata varnoxel-factory-bank varnoxel-artwork
	@set -e; for arch in x64 x86; do \
	  dir=$(BUILD_DIR)/windows-$$arch; \
	  cmake -S . -B $$dir -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$$arch.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DVARNOXEL_HOST_BUILD=$(CURDIR)/$(BUILD_DIR) $(TEST_OPTIONS) $(CMAKE_FLAGS); \
	  cmake --build $$dir -j$(JOBS) --target varnoxel-folder $$([ $$arch = x64 ] && echo varnoxel-render); \
	  rm -f $$dir/Varnoxel-windows-$$arch.zip; \
	  (cd $$dir && zip -q -r Varnoxel-windows-$$arch.zip Varnoxel); \
	  echo "$$dir/Varnoxel/ and $$dir/Varnoxel-windows-$$arch.zip"; \
	done

# The Windows side under wine (64-bit only: this machine cannot start 32-bit programs): the unit
# tests, the render host against the Linux render, and a host program that drives the DLL and
# its editor on a private Xvfb display. Builds on make windows and on the Linux plug-in.
test-windows: windows
	cmake --build $(BUILD_DIR) -j$(JOBS) --target varnoxel-folder varnoxel-render varnoxel-editor-shot
	cmake --build $(BUILD_DIR)/windows-x64 -j$(JOBS)
	cd $(BUILD_DIR)/windows-x86 && ctest --output-on-failure -R windows_dll_check
	cd $(BUILD_DIR)/windows-x64 && ctest --output-on-failure

# The whole suite: the formatting check first; the fuzzers, each replaying its committed corpus
# and regression inputs and then exploring a fixed number of runs from a fixed seed (about 30 s
# for the bank file reader, 60 s for the whole plug-in), so that the same tree always gets the
# same verdict; the plain build with clang-tidy over its sources and its tests;
# the Windows build's tests under wine; the tests again under AddressSanitizer + UBSan (all but
# those that drive outside programs); the thread stress tests under ThreadSanitizer; the ARM64
# build's processor-dependent tests and the cross render under qemu (test-arm64-cpu). The test
# summaries close the output.
test:
	@tools/install-deps.sh build test windows arm64
	tools/check-format.sh
	fuzz/run-fuzzer.sh bank --gate $(BANK_FUZZ_RUNS)
	fuzz/run-fuzzer.sh plugin --gate $(PLUGIN_FUZZ_RUNS)
	@$(MAKE) --no-print-directory test-plain test-windows test-asan test-tsan test-arm64-cpu

# The tests work in folders of their own: the plug-in folder that make install copies holds
# exactly its three files afterwards.
PLUGIN_FOLDER_FILES := Varnoxel.dlx Varnoxel.so VarnoxelDefault.vxb
LV2_DATA_FILES := Varnoxel.dlx Varnoxel.ttl VarnoxelDefault.vxb VarnoxelUI.ttl manifest.ttl presets.ttl
LV2_FOLDER_FILES := Varnoxel.dlx Varnoxel.so Varnoxel.ttl VarnoxelDefault.vxb VarnoxelUI.ttl manifest.ttl presets.ttl
define check_plugin_folder
	@found="$$(LC_ALL=C ls -A $(1) | tr '\n' ' ')"; \
	if [ "$$found" != "$(2) " ]; then \
	  echo "$(1) holds $$found; expected only $(2): a test wrote into it" >&2; exit 1; \
	fi
endef

# Runs of make test's fuzz step beyond the corpus: about 30 s and 60 s on a two-core machine.
BANK_FUZZ_RUNS := 500000
PLUGIN_FUZZ_RUNS := 2000

# Exploration with fresh seeds, as long as FUZZ_SECONDS says for each fuzzer; what it finds
# stays in build-fuzz/ for the next run, and it says how to turn a finding into a regression.
FUZZ_SECONDS ?= 600
fuzz:
	@tools/install-deps.sh build test
	fuzz/run-fuzzer.sh bank $(FUZZ_SECONDS)
	fuzz/run-fuzzer.sh plugin $(FUZZ_SECONDS)

test-plain:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON $(TEST_OPTIONS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS)
	tools/check-tidy.sh $(BUILD_DIR)
	cd $(BUILD_DIR) && ctest -j$(JOBS) --output-on-failure
	$(call check_plugin_folder,$(BUILD_DIR)/Varnoxel,$(PLUGIN_FOLDER_FILES))
	$(call check_plugin_folder,$(BUILD_DIR)/Varnoxel.lv2,$(LV2_FOLDER_FILES))

test-asan:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DVARNOXEL_SANITIZE=address $(TEST_OPTIONS) $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j$(JOBS)
	cd $(ASAN_DIR) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt:print_suppressions=0 \
	  ctest -j$(JOBS) --output-on-failure -LE host

test-tsan:
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOXEL_SANITIZE=thread $(TEST_OPTIONS) $(CMAKE_FLAGS)
	cmake --build $(TSAN_DIR) -j$(JOBS) --target thread_stress_test effects_stress_test editor_stress_test
	cd $(TSAN_DIR) && ctest -j$(JOBS) --output-on-failure -L stress

# The ARM64 cross build (cmake/aarch64-linux-gnu.cmake): the plug-in core without the editor,
# its generators and its tests, which build and run under qemu-aarch64.
ARM64_CONFIGURE := cmake -S . -B $(ARM64_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_OPTIONS) -DVARNOXEL_BENCH=OFF $(CMAKE_FLAGS)
# The demo render of the x86-64 build (in $(BUILD_DIR), configured for the tests if it is new)
# against the ARM64 build's under qemu: the same length and a null below -80 dB.
define arm64_cross_render
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_OPTIONS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target cross_render
	$(BUILD_DIR)/tests/arm64/cross_render write $(ARM64_DIR)/x86-64-demo.raw
	qemu-aarch64 -L /usr/aarch64-linux-gnu $(ARM64_DIR)/tests/arm64/cross_render compare $(ARM64_DIR)/x86-64-demo.raw
endef

arm64:
	@tools/install-deps.sh build arm64
	$(ARM64_CONFIGURE)
	cmake --build $(ARM64_DIR) -j$(JOBS)

# The cross render, then every unit test of the ARM64 build (labels unit and cpu).
test-arm64: arm64
	@tools/install-deps.sh build test arm64
	$(arm64_cross_render)
	cd $(ARM64_DIR) && ctest -j$(JOBS) --output-on-failure -L '^(unit|cpu)$$'

# make test's ARM64 part, kept to about a quarter of an hour on two cores with the build: only
# the cross render and the tests labelled cpu (tests/CMakeLists.txt says which and why), built
# alone. Left out, as slow under qemu and the same on every processor: every factory program
# at every rate, every proc function's loudness at every rate, the count of heap allocations.
test-arm64-cpu:
	@tools/install-deps.sh build test arm64
	$(ARM64_CONFIGURE)
	cmake --build $(ARM64_DIR) -j$(JOBS) --target varnoxel-cpu-tests
	$(arm64_cross_render)
	cd $(ARM64_DIR) && ctest -j$(JOBS) --output-on-failure -L '^cpu$$'

bench:
	@tools/install-deps.sh build bench
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_OPTIONS) -DVARNOXEL_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target bench_engine bench_effects bench_instances
	@set -e; for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(ARM64_DIR) demo.wav demo.png
