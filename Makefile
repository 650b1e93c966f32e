# The whole set-up on a fresh machine: `make run` and `make test`.
BUILD  ?= build
JOBS   ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)

.PHONY: all deps configure build test run clean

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

clean:
	rm -rf $(BUILD)
