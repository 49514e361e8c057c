# One-command set-up, build, run and test. Every target that builds installs missing Debian
# packages first (see tools/deps.txt); the build itself is driven by CMakePresets.json.

SHELL := bash
.SHELLFLAGS := -euo pipefail -c
.DEFAULT_GOAL := build
# deps must finish before anything is configured, even under make -j.
.NOTPARALLEL:

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# A hang guard for single tests, not a speed check: a stuck test must not eat the whole CI run.
TEST_TIMEOUT ?= 300
FUZZ_SECONDS ?= 60
# Extra arguments for `make run`, e.g. make run ARGS="--editor"
ARGS ?=
# Where `make install` puts the game (DESTDIR, when set, is prepended as usual).
PREFIX ?= /usr/local

CTEST_FLAGS = --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) --no-tests=error

SOURCE_DIRS := engine game app tests bench fuzz

# Fuzz executables are named after their source file, with a fuzz_ prefix added when missing
# (the same rule as the fuzz section of CMakeLists.txt).
FUZZ_SOURCES := $(sort $(wildcard fuzz/*.cpp))
FUZZ_NAMES := $(foreach src,$(FUZZ_SOURCES),$(patsubst fuzz_fuzz_%,fuzz_%,fuzz_$(basename $(notdir $(src)))))
BENCH_NAMES := $(foreach src,$(sort $(wildcard bench/*.cpp)),$(basename $(notdir $(src))))

.PHONY: help deps configure build run test debug asan fuzz bench difficulty screenshots release release-app install package web web-bench format format-check clean

help:
	@echo "make deps      install missing Debian packages (tools/deps.txt)"
	@echo "make build     configure and build build/default (RelWithDebInfo)"
	@echo "make run       build and start the game (ARGS=\"--editor\" for the level editor)"
	@echo "make test      build and run every test (ctest)"
	@echo "make asan      build and run the tests with AddressSanitizer + UBSan (build/asan)"
	@echo "make fuzz      build the libFuzzer targets with clang and run each for $(FUZZ_SECONDS) s"
	@echo "make bench     Release build, then run every benchmark"
	@echo "make difficulty  build, then print the difficulty table of the shipped levels"
	@echo "make screenshots  build, then render the documents' pictures into docs/images/"
	@echo "make debug     Debug build in build/debug"
	@echo "make install   Release build of the game, installed under PREFIX (default /usr/local)"
	@echo "make package   Release build of the game as a Debian package (build/release/*.deb)"
	@echo "make web       the game for the browser (emscripten) in build/web/"
	@echo "make web-bench download sizes, first frame and frames per second of build/web/ in Chromium"
	@echo "make format    clang-format every source file in place"
	@echo "make clean     remove build/"

deps:
	@tools/deps.sh tools/deps.txt

configure:
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

run: deps build
	./build/default/quorvel $(ARGS)

screenshots: deps build
	tools/screenshots/screenshots.sh build/default

test: deps build
	ctest --test-dir build/default $(CTEST_FLAGS)

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Leak checking is on wherever LeakSanitizer can run; a caller's ASAN_OPTIONS / UBSAN_OPTIONS /
# LSAN_OPTIONS win.
# The options are exported for the build too, because test discovery runs the sanitized binary.
asan: deps
	export ASAN_OPTIONS="$${ASAN_OPTIONS:-detect_leaks=$$(tools/lsan-works.sh "$${CXX:-c++}")}"; \
	export UBSAN_OPTIONS="$${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"; \
	export LSAN_OPTIONS="$${LSAN_OPTIONS:-suppressions=$(CURDIR)/tools/lsan.supp}"; \
	echo "asan: ASAN_OPTIONS=$$ASAN_OPTIONS UBSAN_OPTIONS=$$UBSAN_OPTIONS LSAN_OPTIONS=$$LSAN_OPTIONS"; \
	cmake --preset asan; \
	cmake --build --preset asan -j $(JOBS); \
	ctest --test-dir build/asan $(CTEST_FLAGS)

fuzz: deps
	@if [ -z "$(FUZZ_NAMES)" ]; then echo "fuzz: no fuzz targets under fuzz/" >&2; exit 1; fi
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_NAMES)
	@export UBSAN_OPTIONS="$${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"; \
	for name in $(FUZZ_NAMES); do \
	    short="$${name#fuzz_}"; \
	    corpus="build/fuzz/corpus/$$name"; mkdir -p "$$corpus" build/fuzz/artifacts; \
	    seeds=(); for dir in "fuzz/corpus/$$name" "fuzz/corpus/$$short"; do \
	        if [ -d "$$dir" ]; then seeds+=("$$dir"); fi; done; \
	    dict=(); for file in "fuzz/$$name.dict" "fuzz/$$short.dict"; do \
	        if [ -f "$$file" ]; then dict=("-dict=$$file"); fi; done; \
	    echo "== $$name: $(FUZZ_SECONDS) s"; \
	    "./build/fuzz/$$name" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=build/fuzz/artifacts/$$name- "$${dict[@]}" "$$corpus" "$${seeds[@]}"; \
	done

# The difficulty table of the shipped levels: 200 random plays each (tools/difficulty).
difficulty: deps build
	./build/default/quorvel_difficulty --jobs $(JOBS)

bench: release
	@if [ -z "$(BENCH_NAMES)" ]; then echo "bench: no benchmarks under bench/" >&2; exit 1; fi
	@for name in $(BENCH_NAMES); do \
	    echo "== $$name"; \
	    "./build/release/$$name"; \
	done

# Only the game itself is built for installing: the tests and benchmarks are not installed.
release-app: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target quorvel

install: release-app
	cmake --install build/release --prefix "$(PREFIX)"

package: release-app
	cd build/release && cpack -G DEB
	@ls -1 build/release/*.deb

# The browser build: tools/web/build.sh installs what it needs, builds the libraries from Debian's
# sources into ~/.cache/quorvel-web (kept between runs) and the page into build/web/.
web: deps
	JOBS=$(JOBS) tools/web/build.sh

web-bench: web
	node bench/web/bench_web.mjs build/web

format:
	find $(wildcard $(SOURCE_DIRS)) \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r clang-format -i

format-check:
	find $(wildcard $(SOURCE_DIRS)) \( -name '*.h' -o -name '*.cpp' \) -print0 | \
	    xargs -0 -r clang-format --dry-run --Werror

clean:
	rm -rf build
