# ZARNEKTO: set-up, build, run and test. Every target installs the Debian packages it lacks first.
PACKAGES := cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
	        libsdl2-dev unifont xvfb xdotool libxxhash-dev nlohmann-json3-dev libjpeg62-turbo-dev libtiff-dev libnetpbm-dev libavformat-dev \
	        libavcodec-dev libavdevice-dev libswscale-dev libavutil-dev libcairo2-dev ffmpeg ghostscript \
	        libaravis-dev pybind11-dev python3-dev python3-numpy python3-pytest python3-opencv help2man \
	        dpkg-dev
BENCH_PACKAGES := libopencv-dev python3
# graphviz's dot, for `make architecture` only.
DOCS_PACKAGES := graphviz
# clang with libFuzzer and its sanitizer runtimes, for `make fuzz` only.
FUZZ_PACKAGES := clang libclang-rt-14-dev libfuzzer-14-dev
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# WERROR=ON makes a warning in the system's own code stop the build (CI sets it).
WERROR ?= OFF

.PHONY: all setup setup-bench setup-docs setup-fuzz build architecture demo test test-sanitize deb bench fuzz fuzz-run clean

all: build

# Installs what is missing (apt-get as root; otherwise prints the line to run and stops).
setup:
	@./cmake/install-packages $(PACKAGES)

setup-bench:
	@./cmake/install-packages $(PACKAGES) $(BENCH_PACKAGES)

setup-docs:
	@./cmake/install-packages $(PACKAGES) $(DOCS_PACKAGES)

setup-fuzz:
	@./cmake/install-packages $(PACKAGES) $(FUZZ_PACKAGES)

build: setup
	@echo "== configure and build into build/"
	cmake -S . -B build $(CMAKE_FLAGS) -DZARNEKTO_WERROR=$(WERROR)
	cmake --build build -j $(JOBS)

# docs/architecture.svg: how the system's libraries and programs link, drawn from the build's own
# graph (cmake --graphviz, filtered by CMakeGraphVizOptions.cmake) by graphviz's dot.
architecture: setup-docs
	cmake -S . -B build $(CMAKE_FLAGS) -DZARNEKTO_WERROR=$(WERROR) --graphviz=build/graphviz/zarnekto.dot
	dot -Tsvg build/graphviz/zarnekto.dot -o docs/architecture.svg

demo: build
	@echo "== build/zarnekto demo"
	./build/zarnekto demo

test: build
	@echo "== every test (CTest)"
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: setup
	@echo "== every test under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)"
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARNEKTO_SANITIZE=ON \
	      -DZARNEKTO_WERROR=$(WERROR)
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The Debian package build/zarnekto_VERSION_amd64.deb (CPack).
deb: build
	@echo "== Debian package (CPack) in build/"
	cd build && cpack -G DEB

bench: setup-bench
	@echo "== benchmarks (build-bench/)"
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARNEKTO_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/zarnekto-bench

# The libFuzzer programs build-fuzz/fuzz/fuzz-NAME (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer); `make fuzz-run` runs every one for FUZZ_SECONDS (fuzz/README.md).
fuzz: setup-fuzz
	@echo "== fuzz targets (build-fuzz/)"
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	      -DZARNEKTO_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)

fuzz-run: fuzz
	./fuzz/run $(FUZZ_SECONDS)

clean:
	rm -rf build build-sanitize build-bench build-fuzz
