# Fieldwarden: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps deps-run deps-test configure build run test test-unit test-e2e test-asan test-tsan bench format install clean web web-run

all: build

# scripts/install-deps GROUP...: what running, building and testing need; building SDL from
# its sources (-DFW_BUNDLED_SDL=ON) needs its own group. The tests play the browser version
# in Chromium too (web-e2e: Chromium and the npm packages of tests/web).
DEPS_SDL = $(if $(findstring FW_BUNDLED_SDL=ON,$(CMAKE_FLAGS)),bundled-sdl)
deps-run:
	@./scripts/install-deps run build $(DEPS_SDL)
deps: deps-test
deps-test:
	@./scripts/install-deps run build test web-e2e $(DEPS_SDL)

# Warnings are errors in the tests' builds. `make run` builds the game alone, and in a new
# build folder configures it without the tests; `make test` turns them on in the same folder.
TEST_FLAGS = -DFW_BUILD_TESTS=ON -DFW_WERROR=ON
HAS_TEST_FLAGS = { grep -qx 'FW_BUILD_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt && \
	grep -qx 'FW_WERROR:BOOL=ON' $(BUILD)/CMakeCache.txt; } 2>/dev/null

configure: deps-test
	@if [ -n "$(CMAKE_FLAGS)" ] || ! $(HAS_TEST_FLAGS); then \
		cmake -S . -B $(BUILD) $(TEST_FLAGS) $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

CONFIGURE_GAME = if [ -n "$(CMAKE_FLAGS)" ] || ! [ -f $(BUILD)/CMakeCache.txt ]; then \
	cmake -S . -B $(BUILD) -DFW_BUILD_TESTS=OFF $(CMAKE_FLAGS); fi

run: deps-run
	@$(CONFIGURE_GAME)
	cmake --build $(BUILD) -j $(JOBS) --target fieldwarden
	./$(BUILD)/fieldwarden

# The browser version is built too: the browser's e2e (ctest web.e2e) plays it.
test: build web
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

test-asan: deps-test
	cmake -S . -B build-asan $(TEST_FLAGS) -DFW_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS) $(SANITIZER_SKIP)

test-tsan: deps-test
	cmake -S . -B build-tsan $(TEST_FLAGS) -DFW_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --output-on-failure -j $(JOBS) $(SANITIZER_SKIP)

bench: build
	./$(BUILD)/bench/fw_bench

format:
	find app game view scores platform tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# The browser build in build-web/ (cmake/Web.cmake): Debian's Emscripten, with the text
# libraries that scripts/build-web-deps builds once into ~/.cache/fieldwarden/web-deps/.
# `make web-run` serves it on 127.0.0.1 with the headers that let the page use threads.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
web:
	@./scripts/install-deps web
	@if [ -n "$(CMAKE_FLAGS)" ] || ! [ -f $(WEB_BUILD)/CMakeCache.txt ]; then \
		NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} emcmake cmake -S . -B $(WEB_BUILD) \
		-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS); fi
	NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	python3 web/serve.py $(WEB_BUILD)/page $(WEB_PORT)

# Installing and packaging need what running needs, in whichever configuration the folder has.
install: deps-run
	@$(CONFIGURE_GAME)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

# The tree as a clone leaves it (.deps/: where SDL used to be built in the source tree).
clean:
	rm -rf $(BUILD) build-asan build-tsan $(WEB_BUILD) .deps

# A Debian package in the build folder, fieldwarden_VERSION_ARCH.deb (CPack, dpkg-shlibdeps).
.PHONY: package
package: deps-run
	@$(CONFIGURE_GAME)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target package
