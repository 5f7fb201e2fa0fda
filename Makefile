# Convenience wrapper around CMake: `make run` and `make test` are all a
# newcomer needs.  WERROR=ON makes every warning an error (the CI build).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
TSAN_DIR ?= build-tsan
BENCH_DIR ?= build-bench
WEB_DIR ?= build-web
# Debian's node modules (acorn, for emscripten), which Debian's node does
# not look in by itself.
NODE_PATH ?= /usr/share/nodejs
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# The longest that one input may keep a fuzzer busy: beyond it the input
# counts as a hang.
FUZZ_INPUT_SECONDS ?= 30
SCRATCH_DIR ?= scratch
JOBS ?= $(shell nproc)
# make test shows the tests and their summary, not the folders make enters.
MAKEFLAGS += --no-print-directory
WERROR ?= OFF
# Debian's own Python, which has NumPy, pandas and pybind11 from the
# packages below; the python3 first on PATH may be another one.
PYTHON ?= /usr/bin/python3
# `make install` puts the program in PREFIX/bin, the manual page in
# PREFIX/share/man/man1 and the Python module where Debian's python3 finds
# it; DESTDIR stages the whole tree elsewhere (for a package).
PREFIX ?= /usr/local
DESTDIR ?=
# The virtual environment of `make python-install`.
VENV ?= .venv

# The C++ sources that clang-format keeps in the style of .clang-format.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

.PHONY: all deps configure build web run test test-sanitize test-tsan bench fuzz \
	fuzz-import fuzz-source format format-check clean python-install python-bench \
	python-wheel \
	install uninstall

all: build

# Debian packages that the build, the tests and the benchmarks need.  They
# are installed when missing: with apt-get when make runs as root, otherwise
# the command to run is printed and make stops.
PACKAGES := cmake g++ libgtest-dev libgmock-dev libbenchmark-dev \
	clang-format libcli11-dev pybind11-dev python3-pybind11 \
	python3-dev python3-numpy python3-pandas python3-pytest python3-venv \
	python3-setuptools python3-wheel python3-ipython \
	librsvg2-bin libxml2-utils tmux libpng-dev fonts-dejavu-core \
	pkgconf librsvg2-dev libcairo2-dev poppler-utils \
	emscripten nodejs chromium chromium-driver python3-selenium \
	clang libclang-rt-14-dev

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing" $$missing; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install" $$missing; \
	    exit 1; \
	  fi; \
	fi

# The build folders are configured at every build, quietly, so that a
# change of WERROR takes effect in a folder configured before.
configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPELORAN_WERROR=$(WERROR) -DPython_EXECUTABLE=$(PYTHON) \
	  -DPELORAN_WEB_DIR=$(abspath $(WEB_DIR)) >/dev/null

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The page: $(WEB_DIR)/peloran.html, the engine compiled to WebAssembly by
# emscripten and written into one HTML file that opens from file://.  Its
# engine is optimised across the libraries at the link (-flto), which names
# a file about 7 % faster; 128-bit SIMD (-msimd128) gains nothing on it and
# is left out.
WEB_CXX_FLAGS ?= -O3 -DNDEBUG -flto
web: deps
	@NODE_PATH=$(NODE_PATH) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="$(WEB_CXX_FLAGS)" \
	  -DBUILD_TESTING=OFF -DPELORAN_PYTHON=OFF -DPELORAN_WERROR=$(WERROR) >/dev/null
	NODE_PATH=$(NODE_PATH) cmake --build $(WEB_DIR) --parallel $(JOBS) --target peloran_html

# Builds only the program, showing the compiler's words only when the build
# fails, and starts it in a scratch folder that holds copies of the sample
# files, so that the batch task and the regression test work at once.  The
# menu ends the program with exit status 1, as an ending after a data error
# does: neither is a failure of make.
run: configure
	@echo "Building peloran in $(BUILD_DIR) ..."
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target peloran \
	  >$(BUILD_DIR)/run-build.log 2>&1 || { cat $(BUILD_DIR)/run-build.log; exit 1; }
	@mkdir -p $(SCRATCH_DIR)
	@cp examples/TestTAS examples/*.txt examples/*.csv examples/*.tsv $(SCRATCH_DIR)/
	@cd $(SCRATCH_DIR) && $(abspath $(BUILD_DIR))/peloran; \
	  status=$$?; [ $$status -le 1 ] || exit $$status

# CTest names the tests it skipped but not why; skip_reasons.py then says
# it from their output.
test: build web
	@rm -f $(BUILD_DIR)/test-results.xml; status=0; \
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) --timeout 300 \
	  --output-junit $(abspath $(BUILD_DIR))/test-results.xml || status=$$?; \
	if [ -f $(BUILD_DIR)/test-results.xml ]; then \
	  $(PYTHON) tests/skip_reasons.py $(BUILD_DIR)/test-results.xml; fi; \
	exit $$status

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DPELORAN_SANITIZE=ON \
	  -DPELORAN_WERROR=$(WERROR) >/dev/null
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan_suppressions.txt:print_suppressions=0 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure --parallel $(JOBS) --timeout 300

# The tests of the batch on several threads (label "jobs") under
# ThreadSanitizer.
test-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORAN_TSAN=ON \
	  -DPELORAN_WERROR=$(WERROR) >/dev/null
	cmake --build $(TSAN_DIR) --parallel $(JOBS)
	ctest --test-dir $(TSAN_DIR) --output-on-failure --parallel $(JOBS) --timeout 300 -L jobs

# Benchmarks of the engine and of the whole batch task; they report
# figures and never fail on time.
$(BENCH_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DPELORAN_BENCHMARKS=ON -DBUILD_TESTING=OFF \
	  -DPython_EXECUTABLE=$(PYTHON)

bench: $(BENCH_DIR)/CMakeCache.txt web
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	WEB_DIR=$(abspath $(WEB_DIR)) PYTHON=$(PYTHON) bash bench/run.sh $(BENCH_DIR)

# Fuzzes the file reader and the table writers for FUZZ_SECONDS seconds.
# Each fuzzer stops at the first input that crashes it, breaks one of the
# invariants it asserts or takes longer than FUZZ_INPUT_SECONDS, and make
# fails.
$(FUZZ_DIR)/CMakeCache.txt: | deps
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORAN_FUZZ=ON -DBUILD_TESTING=OFF

fuzz: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target reader_fuzz
	bash tests/fuzz/run.sh $(FUZZ_DIR)/tests/fuzz/reader_fuzz $(FUZZ_SECONDS) \
	  $(FUZZ_INPUT_SECONDS)

# Fuzzes the importer of delimited files for FUZZ_SECONDS seconds, from the
# importer's fixtures and seeds; crashes are kept beside the fuzzer.
fuzz-import: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target import_fuzz
	mkdir -p $(FUZZ_DIR)/import-corpus $(FUZZ_DIR)/import-crashes
	cp tests/import/fixtures/*.csv tests/import/fixtures/*.txt \
	  tests/fuzz/import_corpus/* $(FUZZ_DIR)/import-corpus/
	$(FUZZ_DIR)/tests/fuzz/import_fuzz -max_total_time=$(FUZZ_SECONDS) \
	  -timeout=$(FUZZ_INPUT_SECONDS) -max_len=70000 -dict=tests/fuzz/import.dict \
	  -artifact_prefix=$(FUZZ_DIR)/import-crashes/ $(FUZZ_DIR)/import-corpus

# Fuzzes the analysis source that every face but the menu reads through, in
# both formats, for FUZZ_SECONDS seconds, from the importer's fixtures and
# seeds and the example files; crashes are kept beside the fuzzer.
fuzz-source: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target source_fuzz
	mkdir -p $(FUZZ_DIR)/source-corpus $(FUZZ_DIR)/source-crashes
	cp tests/import/fixtures/*.csv tests/import/fixtures/*.txt \
	  tests/fuzz/import_corpus/* examples/*.txt examples/TestTAS \
	  $(FUZZ_DIR)/source-corpus/
	$(FUZZ_DIR)/tests/fuzz/source_fuzz -max_total_time=$(FUZZ_SECONDS) \
	  -timeout=$(FUZZ_INPUT_SECONDS) -max_len=70000 -dict=tests/fuzz/import.dict \
	  -artifact_prefix=$(FUZZ_DIR)/source-crashes/ $(FUZZ_DIR)/source-corpus

# Installs the built program, its manual page and the Python module under
# PREFIX (CMake's install rules, which also list every file installed in
# PREFIX/share/peloran/install_manifest.txt).
install: build
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD_DIR) --prefix '$(PREFIX)'

# Removes exactly what the list of an install under PREFIX names: its
# files, the byte code Python compiled from them, and the folders it
# created, those left empty; nothing else.
uninstall:
	@root='$(DESTDIR)'; list="$$root$(PREFIX)/share/peloran/install_manifest.txt"; \
	if [ ! -f "$$list" ]; then echo "No PELORAN installed under $$root$(PREFIX)"; exit 0; fi; \
	while IFS= read -r path; do \
	  case $$path in \
	    */) rmdir "$$root$$path" 2>/dev/null && echo "Removed $$root$$path";; \
	    *.py) cache=$${path%/*}/__pycache__; stem=$${path##*/}; \
	      rm -f "$$root$$path" "$$root$$cache/$${stem%.py}".*.pyc && echo "Removed $$root$$path"; \
	      rmdir "$$root$$cache" 2>/dev/null;; \
	    *) rm -f "$$root$$path" && echo "Removed $$root$$path";; \
	  esac; \
	done <"$$list"; true

# Installs the Python module with pip into the virtual environment VENV
# (.venv in the project; made from Debian's Python with its system packages,
# NumPy and pandas, when it is not there yet) and runs the module's tests
# against the installed copy.  The module stays there: `.venv/bin/python`,
# or `. .venv/bin/activate`.  A virtual environment because Debian's Python
# refuses pip outside one (it is "externally managed"); `make install` is
# the way into the system's python3.
python-install: build
	bash python/check_install.sh $(PYTHON) $(BUILD_DIR)/peloran $(VENV)

# Builds the module's wheel offline (`pip wheel --no-build-isolation .`),
# installs it into a fresh virtual environment and names a file with it;
# a minute and more of compiling, so a target of its own, which CI runs.
python-wheel: deps
	bash python/check_wheel.sh $(PYTHON)

# The Python module's benchmark (1,000,000 analyses by default); it reports
# figures and never fails on time.
python-bench: $(BENCH_DIR)/CMakeCache.txt
	cmake --build $(BENCH_DIR) --parallel $(JOBS) --target peloran_python
	PYTHONPATH=$(BENCH_DIR)/python/site $(PYTHON) python/bench/name_bench.py

format:
	clang-format -i $(FORMAT_FILES)

# Fails, naming the files and lines, when a source differs from the style.
format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES) && \
	  echo "Every source is in the style of .clang-format."

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(BENCH_DIR) $(FUZZ_DIR) \
	  $(SCRATCH_DIR) build-pip *.egg-info
