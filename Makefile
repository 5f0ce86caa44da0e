# The two commands of the README do the whole set-up: install what is missing, configure, build.
BUILD   ?= build/release
ASAN    ?= build/asan
LIBCXX  ?= build/libcxx
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all setup setup-run build test run bench asan-test libcxx-test fuzz package clean web web-serve web-test web-bench web-deps

all: build

setup:
	@bash scripts/setup.sh test

setup-run:
	@bash scripts/setup.sh run

# `make run` configures a fresh build without the test suite (its packages may be missing);
# every other target wants the tests, and turns them on in a build `make run` configured.
$(BUILD)/build.ninja:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: setup $(BUILD)/build.ninja
	@if grep -q '^SKELMAR_TESTS:BOOL=OFF' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD) -DSKELMAR_TESTS=ON >/dev/null; fi
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package: $(BUILD)/skelmar_<version>_amd64.deb.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls skelmar_*.deb

# Only what running needs: the programs, their library, the guides.
run: setup-run
	@[ -f $(BUILD)/build.ninja ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKELMAR_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target skelmar_programs
	@bash scripts/run.sh $(BUILD)

bench: setup
	@python3 bench/run

$(ASAN)/build.ninja:
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKELMAR_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null

asan-test: setup $(ASAN)/build.ninja
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# A second build with clang and libc++ (no Qt): its tests, then every example and the real-function
# sweep compared byte for byte with $(BUILD)'s.
libcxx-test: build
	@bash scripts/libcxx-test.sh $(BUILD) $(LIBCXX) $(JOBS)

# Each fuzz target for FUZZ_SECONDS (30 by default).
FUZZ_SECONDS ?= 30
fuzz: setup
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The browser edition: build/web/site, served by web/serve.py (make web-serve).
WEB ?= build/web
# Debian's emscripten finds its JavaScript packages here whichever node runs it.
EMENV = NODE_PATH=/usr/share/nodejs
$(WEB)/build.ninja:
	@$(EMENV) emcmake cmake -S . -B $(WEB) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

web: setup $(WEB)/build.ninja
	@$(EMENV) cmake --build $(WEB) -j $(JOBS) --target skelmar_web

web-serve: web
	@python3 web/serve.py

# The browser tests compare the page with native skelmarc, so both are built.
web-test: build web web-deps
	@cd web/test && node --test web.test.mjs

# The compute rows in the browser against native skelmarc.
web-bench: build web web-deps
	@cd web/test && node bench.mjs

# The test runner from the npm registry, as its lock file pins it; never a browser download.
web-deps:
	@cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund >/dev/null

clean:
	rm -rf build
