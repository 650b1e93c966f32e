# The whole set-up on a fresh machine: `make run` and `make test`.
BUILD  ?= build
BENCH  ?= build-bench
RELEASE ?= build-release
# Where make install puts the application (and make uninstall removes it from); a prefix in
# your home needs no administrator, and only such an installation can move itself to the
# Trash from its settings.
PREFIX ?= $(HOME)/.local
JOBS   ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)
CMAKE  ?= cmake

# A value as one word for the shell, whatever it holds: in single quotes, each quote of its
# own closed, escaped and reopened. Every path a recipe hands on goes through it.
sh = '$(subst ','\'',$(1))'

.PHONY: all deps configure build test run clean bench install uninstall

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	$(CMAKE) -S . -B $(call sh,$(BUILD)) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	$(CMAKE) --build $(call sh,$(BUILD)) -j $(JOBS)

test: build
	cd $(call sh,$(BUILD)) && ctest --output-on-failure -j $(JOBS)

# The application alone (with the hook program and resources it needs), not the tests, then
# started in the foreground: Ctrl-C ends it.
run: configure
	$(CMAKE) --build $(call sh,$(BUILD)) -j $(JOBS) --target Velmora
	exec $(call sh,$(BUILD)/bin/Velmora)

# Side-by-side benchmarks in a Release build of their own (bench/comune.sh says where the
# generated trees go). Never part of `make test`.
bench:
	@scripts/install-deps hyperfine ripgrep rsync
	$(CMAKE) -S . -B $(call sh,$(BENCH)) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON
	$(CMAKE) --build $(call sh,$(BENCH)) -j $(JOBS) --target bench_programmi
	VELMORA_BENCH_BUILD=$(call sh,$(BENCH)) bench/tutti

# A Release build of the two programs of its own, installed stripped under PREFIX (through
# sudo when PREFIX is not yours to write).
install: deps
	$(CMAKE) -S . -B $(call sh,$(RELEASE)) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(call sh,$(PREFIX))
	$(CMAKE) --build $(call sh,$(RELEASE)) -j $(JOBS)
	@if mkdir -p $(call sh,$(PREFIX)) 2>/dev/null && [ -w $(call sh,$(PREFIX)) ]; then \
	  $(CMAKE) --install $(call sh,$(RELEASE)) --prefix $(call sh,$(PREFIX)); \
	else sudo $(CMAKE) --install $(call sh,$(RELEASE)) --prefix $(call sh,$(PREFIX)); fi

# Removes what an install put under PREFIX (the list it left there), through sudo when PREFIX
# is not yours to change. Velmora's own uninstall command disconnects the agents first: use
# it before this.
uninstall:
	@if [ ! -e $(call sh,$(PREFIX)/share/velmora) ] || [ -w $(call sh,$(PREFIX)/share/velmora) ]; then \
	  scripts/uninstall $(call sh,$(PREFIX)); \
	else sudo scripts/uninstall $(call sh,$(PREFIX)); fi

clean:
	rm -rf $(call sh,$(BUILD))
