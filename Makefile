# Korvane: the two everyday commands.
#   make run   installs what building and running needs, builds and starts Korvane (headless without a display)
#   make test  also installs the test peers, builds with ASan/UBSan and runs every test, fuzzers included
#   make fuzz  runs every fuzzer for FUZZ_SECONDS to look for new faults
#   make bench also installs the benchmarks' peers and runs every benchmark (needs root)

JOBS       ?= $(shell nproc)
FUZZ_RUNS  ?= 100000
FUZZ_SECONDS ?= 300
RUN_DIR    := build/run
TEST_DIR   := build/test
OPT_DIR    := build/test-opt
FUZZ_DIR   := build/fuzz
CMAKE_GEN  := -G Ninja

.PHONY: run test deps-run deps-test deps-bench build-run build-test build-test-opt build-fuzz build-bench \
	test-unit test-opt test-fuzz fuzz format bench clean

deps-run:
	./scripts/install-packages.sh run

deps-test:
	./scripts/install-packages.sh test

deps-bench:
	./scripts/install-packages.sh bench

build-run: deps-run
	cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF
	cmake --build $(RUN_DIR) -j $(JOBS)

# The programs as `make run` builds them, with the benchmarks beside them.
build-bench: deps-bench
	cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON
	cmake --build $(RUN_DIR) -j $(JOBS)

run: build-run
	./scripts/run-korvane.sh $(RUN_DIR)

build-test: deps-test
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

build-fuzz: deps-test
	cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

test-unit: build-test
	cd $(TEST_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS)

# The gateway's socket tests once more in an optimised build: the sanitizers change the timing of events
# that run in the middle of a handler, and some faults of that kind show only without them.
build-test-opt: deps-test
	cmake -S . -B $(OPT_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(OPT_DIR) -j $(JOBS) --target test_gateway_mailgw test_gateway_e2e

# Only those two programs were built; the others stand in the list unlabelled, as not built.
test-opt: build-test-opt
	cd $(OPT_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS) -L 'unit|e2e'

# The same inputs on every machine: a fixed seed and a fixed number of runs per fuzzer.
test-fuzz: build-fuzz
	cd $(FUZZ_DIR) && KORVANE_FUZZ_RUNS=$(FUZZ_RUNS) ctest --output-on-failure -j $(JOBS)

# Exploring: every fuzzer for FUZZ_SECONDS from a fresh random seed; finds are written as crash-* files.
fuzz: build-fuzz
	cd $(FUZZ_DIR) && KORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -j $(JOBS) --timeout 0

test: test-unit test-opt test-fuzz

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

bench: build-bench
	./bench/run-all.sh $(RUN_DIR)

clean:
	rm -rf build
