# Everyday commands; CMake does the real work.
BUILD      ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
CLANG_BUILD   ?= build-clang
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 8
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all install uninstall test test-plain test-asan test-release test-clang demo bench \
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

# Removes what the last install from $(BUILD) put in place (its install_manifest.txt).
uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

# The test builds: every warning is an error, and ctest fails when the
# tests could not be built (a missing test dependency turns them off).
# $(call test_build,DIR,ENV,CMAKE_ARGS) configures DIR (again, with ENV set
# for cmake), builds it and runs its tests.
define test_build
	$(2) cmake -S . -B $(1) $(CMAKE_GEN) -DBOARD_WERROR=ON -DBOARD_TESTS=ON $(3)
	cmake --build $(1) -j $(JOBS)
	cd $(1) && ctest --output-on-failure --no-tests=error -j $(JOBS)
endef

test: test-plain test-asan

test-plain:
	$(call test_build,$(BUILD),,-DCMAKE_BUILD_TYPE=RelWithDebInfo)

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
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
