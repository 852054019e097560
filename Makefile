# Varnoxel: `make demo` and `make test` set up what they need, build and run.
BUILD_DIR := build
ASAN_DIR := build-asan
TSAN_DIR := build-tsan
PREFIX ?= $(HOME)/.vst
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

export ASAN_OPTIONS := detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS := halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS := halt_on_error=1:second_deadlock_stack=1

.PHONY: all build demo test test-plain test-asan test-tsan bench install clean

all: build

build:
	@tools/install-deps.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS)

demo:
	@tools/install-deps.sh build demo
	@$(MAKE) --no-print-directory build
	tools/render-demo.sh $(BUILD_DIR) examples/demo.mid demo.wav demo.png

# The whole suite in a plain build, again under AddressSanitizer + UBSan (all but the tests that
# drive outside programs), and the thread stress tests under ThreadSanitizer.
# The fuzzers run first, the bank file reader's for 30 s and the whole plug-in's for 60 s, so
# that the test summaries close the output.
test:
	@tools/install-deps.sh build test
	fuzz/run-bank-fuzzer.sh 30
	fuzz/run-plugin-fuzzer.sh 60
	@$(MAKE) --no-print-directory test-plain test-asan test-tsan

test-plain:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS)
	cd $(BUILD_DIR) && ctest -j$(JOBS) --output-on-failure

test-asan:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DVARNOXEL_SANITIZE=address $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j$(JOBS)
	cd $(ASAN_DIR) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt:print_suppressions=0 \
	  ctest -j$(JOBS) --output-on-failure -LE host

test-tsan:
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOXEL_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(TSAN_DIR) -j$(JOBS) --target thread_stress_test effects_stress_test editor_stress_test
	cd $(TSAN_DIR) && ctest -j$(JOBS) --output-on-failure -L stress

bench: build
	@set -e; for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	mkdir -p "$(PREFIX)/Varnoxel"
	cp $(BUILD_DIR)/Varnoxel/* "$(PREFIX)/Varnoxel/"
	@echo "Installed into $(PREFIX)/Varnoxel"

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) demo.wav demo.png
