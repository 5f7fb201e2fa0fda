# Convenience wrapper around CMake: `make run` and `make test` are all a
# newcomer needs.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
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
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS)

$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DPELORAN_SANITIZE=ON

test-sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure --parallel $(JOBS)

format:
	clang-format -i app/*.cpp app/*.h engine/*.cpp engine/*.h tests/*.cpp bench/*.cpp

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(SCRATCH_DIR)
