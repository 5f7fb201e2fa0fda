# Convenience wrapper around CMake: `make run` and `make test` are all a
# newcomer needs.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
BENCH_DIR ?= build-bench
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
SCRATCH_DIR ?= scratch
JOBS ?= $(shell nproc)

.PHONY: all build run test test-sanitize bench fuzz format clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# Starts the program in a scratch folder that holds copies of the sample
# files, so that the batch task and the regression test work at once.
run: build
	mkdir -p $(SCRATCH_DIR)
	cp examples/TestTAS examples/*.txt $(SCRATCH_DIR)/
	cd $(SCRATCH_DIR) && ../$(BUILD_DIR)/peloran

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) --timeout 300

$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DPELORAN_SANITIZE=ON

test-sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure --parallel $(JOBS) --timeout 300

# Benchmarks of the engine and of the whole batch task; they report
# figures and never fail on time.
$(BENCH_DIR)/CMakeCache.txt:
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DPELORAN_BENCHMARKS=ON -DBUILD_TESTING=OFF

bench: $(BENCH_DIR)/CMakeCache.txt
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	bash bench/run.sh $(BENCH_DIR)

# Fuzzes the file reader and the table writers for FUZZ_SECONDS seconds.
$(FUZZ_DIR)/CMakeCache.txt:
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORAN_FUZZ=ON -DBUILD_TESTING=OFF

fuzz: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target reader_fuzz
	bash tests/fuzz/run.sh $(FUZZ_DIR)/tests/fuzz/reader_fuzz $(FUZZ_SECONDS)

format:
	clang-format -i app/*.cpp app/*.h engine/*.cpp engine/*.h tests/*.cpp tests/fuzz/*.cpp bench/*.cpp bench/*.h

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(SCRATCH_DIR)
