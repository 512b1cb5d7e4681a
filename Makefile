# Fieldwarden: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-unit test-e2e test-asan test-tsan bench format install clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/fieldwarden

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE e2e

test-e2e: build
	cd $(BUILD) && ctest --output-on-failure -L e2e

# The whole suite, the end-to-end tests of the real binary under Xvfb included, under
# AddressSanitizer + UBSan and ThreadSanitizer; the e2e scripts fail on any report that a
# program prints (tests/e2e/lib.sh). verify_asan_link_order: the e2e tests preload a small
# shim that fixes time(), which must not push the ASan runtime from the front.
# print_suppressions=0: a suppressed leak (fontconfig's, whose FcInit on the font look-up
# thread leaves 288 bytes that only that thread held) prints no table on standard error.
# The package test needs the hardened release build; `make test` runs it.
SANITIZER_SKIP = -E '^e2e\.test_install$$'

test-asan: deps
	cmake -S . -B build-asan -DFW_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS) $(SANITIZER_SKIP)

test-tsan: deps
	cmake -S . -B build-tsan -DFW_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --output-on-failure -j $(JOBS) $(SANITIZER_SKIP)

bench: build
	./$(BUILD)/bench/fw_bench

format:
	find app game view scores platform tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf $(BUILD) build-asan build-tsan

# A Debian package in the build folder, fieldwarden_VERSION_ARCH.deb (CPack, dpkg-shlibdeps).
.PHONY: package
package: build
	cmake --build $(BUILD) --target package
