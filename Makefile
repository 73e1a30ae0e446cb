# Everyday commands; CMake does the real work.
BUILD      ?= build
TEST_BUILD ?= build-test
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
CLANG_BUILD   ?= build-clang
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 8
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all install install-strip uninstall test test-plain test-asan test-release test-clang demo bench \
	torture fuzz format format-check clean

# The programs and tools; the tests too when GoogleTest, libvterm and
# libfaketime are installed. Warnings do not stop this build.
all: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# make install PREFIX=/usr/local DESTDIR=/tmp/stage
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The same with the programs stripped of their symbols.
install-strip: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes what the last install from $(BUILD) put in place (its install_manifest.txt).
uninstall:
	@[ -f "$(BUILD)/install_manifest.txt" ] || { \
	  echo "make uninstall: $(BUILD)/install_manifest.txt not found: nothing was installed from $(BUILD) (make install writes it)" >&2; \
	  exit 1; }
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

# The test builds, each in a folder of its own so that $(BUILD), which
# `make install` uses, never gets their settings: every warning is an error.
# When a test dependency is missing, configure writes the Debian packages to
# install to DIR/tests_missing, and the run ends with one line naming them.
# $(call test_build,DIR,ENV,CMAKE_ARGS) configures DIR (again, with ENV set
# for cmake), builds it and runs its tests.
define test_build
	$(2) cmake -S . -B $(1) $(CMAKE_GEN) -DBOARD_WERROR=ON -DBOARD_TESTS=ON $(3)
	@if grep -q . $(1)/tests_missing; then \
	  echo "make: no tests built in $(1): install the Debian packages $$(cat $(1)/tests_missing)" >&2; \
	  exit 1; fi
	cmake --build $(1) -j $(JOBS)
	cd $(1) && ctest --output-on-failure --no-tests=error -j $(JOBS)
endef

test: test-plain test-asan

test-plain:
	$(call test_build,$(TEST_BUILD),,-DCMAKE_BUILD_TYPE=RelWithDebInfo)

test-asan:
	$(call test_build,$(ASAN_BUILD),,-DCMAKE_BUILD_TYPE=Debug -DBOARD_SANITIZE=ON)

# -O3 with glibc's strongest checks of buffer sizes, as distributions build.
test-release:
	$(call test_build,$(RELEASE_BUILD),,-DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3)

# clang, whose -Wconversion also checks sign changes, fortified as well.
test-clang:
	$(call test_build,$(CLANG_BUILD),CXX=clang++,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3)

demo: all
	bash demo/run.sh $(BUILD)

bench: all
	bash tools/bench.sh $(BUILD)

# SIGKILL at random moments, TORTURE_RUNS times per program, then the log cut
# while callers and veskar read it (TORTURE_CUT_RUNS); not part of test.
TORTURE_RUNS ?= 300
torture: all
	bash tools/torture.sh $(BUILD) $(TORTURE_RUNS)

$(FUZZ_BUILD)/build.ninja:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBOARD_FUZZ=ON -DBOARD_TESTS=OFF -DBOARD_WERROR=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Every C++ file git tracks, through .clang-format; format-check only lists
# the files format would change. Neither is part of test.
format:
	bash tools/format.sh

format-check:
	bash tools/format.sh --check

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
