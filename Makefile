# The whole set-up on a fresh machine: `make run` and `make test`.
BUILD  ?= build
BENCH  ?= build-bench
JOBS   ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)

.PHONY: all deps configure build test run clean bench

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/bin/Velmora ]; then exec $(BUILD)/bin/Velmora; \
	else echo "The application is not built yet. Programs in $(BUILD)/bin:"; ls -1 $(BUILD)/bin 2>/dev/null || true; fi

# Side-by-side benchmarks in a Release build of their own (bench/comune.sh says where the
# generated trees go). Never part of `make test`.
bench:
	@scripts/install-deps hyperfine ripgrep rsync
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS) --target bench_programmi
	VELMORA_BENCH_BUILD=$(BENCH) bench/tutti

clean:
	rm -rf $(BUILD)
