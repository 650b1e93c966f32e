# The whole set-up on a fresh machine: `make run` and `make test`.
BUILD  ?= build
BENCH  ?= build-bench
RELEASE ?= build-release
# Where make install puts the application (and make uninstall removes it from); a prefix in
# your home needs no administrator, and only such an installation can move itself to the
# Trash from its settings.
PREFIX ?= $(HOME)/.local
JOBS   ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)

.PHONY: all deps configure build test run clean bench install uninstall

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

# The application alone (with the hook program and resources it needs), not the tests, then
# started in the foreground: Ctrl-C ends it.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target Velmora
	exec $(BUILD)/bin/Velmora

# Side-by-side benchmarks in a Release build of their own (bench/comune.sh says where the
# generated trees go). Never part of `make test`.
bench:
	@scripts/install-deps hyperfine ripgrep rsync
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS) --target bench_programmi
	VELMORA_BENCH_BUILD=$(BENCH) bench/tutti

# A Release build of the two programs of its own, installed stripped under PREFIX (through
# sudo when PREFIX is not yours to write).
install: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RELEASE) -j $(JOBS)
	@if mkdir -p "$(PREFIX)" 2>/dev/null && [ -w "$(PREFIX)" ]; then cmake --install $(RELEASE); \
	else sudo cmake --install $(RELEASE); fi

# Removes what an install put under PREFIX (the list it left there), through sudo when PREFIX
# is not yours to change. Velmora's own uninstall command disconnects the agents first: use
# it before this.
uninstall:
	@if [ ! -e "$(PREFIX)/share/velmora" ] || [ -w "$(PREFIX)/share/velmora" ]; then scripts/uninstall "$(PREFIX)"; \
	else sudo scripts/uninstall "$(PREFIX)"; fi

clean:
	rm -rf $(BUILD)
