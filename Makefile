# Set-up and everyday commands. `make demo` and `make test` work on a fresh
# Debian machine: they install the Debian packages that are missing first.
JOBS ?= $(shell nproc)
RELEASE := build/release
SANITIZE := build/sanitize
TSAN := build/tsan

PACKAGES := cmake make g++ pkg-config libcli11-dev libgtest-dev zlib1g-dev libisal-dev libbz2-dev \
  liblzma-dev libzstd-dev libarchive-dev libpng-dev nlohmann-json3-dev
# clang with its sanitizer and OpenMP runtimes: the fuzz and ThreadSanitizer
# builds.
CLANG_PACKAGES := clang libclang-rt-14-dev libomp-14-dev
# clang-format: the format check; the command-line compressors make the
# compressed inputs of the end-to-end tests.
TEST_PACKAGES := $(PACKAGES) clang-format bzip2 xz-utils zstd
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build test check demo bench fuzz install clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:" $$missing; \
	  $(SUDO) apt-get update && $(SUDO) DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS)

# Tests run their kernels on 3 threads: more than one, and few enough that
# parallel test jobs do not crowd each other out; waiting threads sleep
# instead of spinning on the CPUs the other jobs need.
TEST_ENV := SGRAPH_THREADS=3 OMP_NUM_THREADS=3 OMP_WAIT_POLICY=passive
# The TSan build's tests load the OpenMP runtime's tool library (libarcher),
# found by CMake, through which ThreadSanitizer learns of the runtime's own
# synchronisation.
TSAN_ENV := $(TEST_ENV) TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1 exitcode=66"
# The CTest label of the tests of the parallel paths (tests/CMakeLists.txt).
TSAN_LABEL := parallel

# Every test, on the release build.
test:
	@$(MAKE) --no-print-directory deps PACKAGES="$(TEST_PACKAGES)"
	@$(MAKE) --no-print-directory build
	$(TEST_ENV) ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

# Every test again on a build under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the tests of the parallel paths under
# ThreadSanitizer.
check:
	@$(MAKE) --no-print-directory deps PACKAGES="$(TEST_PACKAGES) $(CLANG_PACKAGES)"
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSGRAPH_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	$(TEST_ENV) ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)
	CC=clang CXX=clang++ cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSGRAPH_TSAN=ON
	cmake --build $(TSAN) -j $(JOBS) --target sgraph unit_tests e2e_tests
	$(TSAN_ENV) ctest --test-dir $(TSAN) --output-on-failure -j $(JOBS) -L '$(TSAN_LABEL)'

# Builds only the binary, its configure and build output kept in a log that is
# shown when the build fails, so that the demo's own output comes last.
DEMO_LOG = $(RELEASE)/demo-build.log
demo: deps
	@mkdir -p $(RELEASE)
	@echo "Building sgraph in $(RELEASE) (log: $(DEMO_LOG))"
	@{ cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release && \
	   cmake --build $(RELEASE) -j $(JOBS) --target sgraph; } > $(DEMO_LOG) 2>&1 || \
	 { cat $(DEMO_LOG); echo "The build failed; its log is $(DEMO_LOG)." >&2; exit 1; }
	@./samples/demo.sh $(RELEASE)/sgraph

# Not part of `make test`: minutes of work and the igraph peer.
bench: deps
	@$(MAKE) --no-print-directory deps PACKAGES="libigraph-dev time"
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DSGRAPH_BENCH=ON -DSGRAPH_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	./bench/run.sh build/bench

# Not part of `make test`: every fuzz target for FUZZ_SECONDS seconds each, on
# a fresh copy of its seed corpus in build/; fails on any finding.
FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= 1
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(CLANG_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSGRAPH_FUZZ=ON -DSGRAPH_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS)
	./fuzz/run.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_WORKERS)

install: build
	cmake --install $(RELEASE)

clean:
	rm -rf build
