# The two commands of the README, plus helpers. Every target installs what is missing first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps build run gallery test test-asan test-tsan fuzz fuzz-uninstall bench bench-check package install clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tavrel/Tavrel

gallery: build
	./$(BUILD)/examples/gallery/gallery

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=address -DKIV_BUILD_BENCH=OFF -DKIV_UNITY_BUILD=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE e2e

test-tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=thread -DKIV_BUILD_BENCH=OFF -DKIV_UNITY_BUILD=OFF
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS) -LE e2e

# The document, text and settings readers fed mutated bytes under AddressSanitizer and
# UndefinedBehaviorSanitizer for FUZZ_SECONDS (a seed can be given to repeat a run).
FUZZ_SECONDS ?= 60
FUZZ_SEED    ?=
fuzz: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=address -DKIV_BUILD_BENCH=OFF -DKIV_UNITY_BUILD=OFF
	cmake --build build-asan -j $(JOBS) --target fuzz_readers
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./build-asan/tests/fuzz_readers $(FUZZ_SECONDS) $(FUZZ_SEED)

# The uninstaller's report reader and path tokens under random mutation and AddressSanitizer;
# FUZZ_SECONDS long.
fuzz-uninstall: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=address -DKIV_BUILD_TESTS=OFF \
	  -DKIV_BUILD_BENCH=OFF -DKIV_BUILD_FUZZ=ON $(CMAKE_ARGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_uninstall
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./build-fuzz/tests/fuzz/fuzz_uninstall $(FUZZ_SECONDS)

# A Debian package of the three programs, built from a release configuration of its own:
# build-package/tavrel_<version>_<arch>.deb, installed with `apt install ./build-package/tavrel_*.deb`.
package: deps
	cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB
	@ls -1 build-package/*.deb

# The programs, the menu entry and the icons under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The benchmark programs are not part of the default build; `benchmarks` builds them.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./bench/run.sh $(BUILD)

# The figures against their goals, for a maintainer on a quiet machine (see bench/check.sh).
bench-check: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./bench/check.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-package
