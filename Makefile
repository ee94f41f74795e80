# Two commands do all the set-up: `make run` and `make test`. Each installs what is missing,
# configures and builds; the install step is quick when everything is already there.

PRESET ?= release
BUILD := build/$(PRESET)
BIN := $(BUILD)/app/brisklet

.PHONY: run test build configure deps-run deps-test bench format asan clean

run: deps-run
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(error brisklet needs a graphical desktop, and this session has none (DISPLAY is not set)))
	$(MAKE) --no-print-directory configure
	cmake --build --preset $(PRESET) --target brisklet
	$(BIN)

# The release suite, then the same tests under the sanitizers.
test: deps-test build
	ctest --preset $(PRESET)
ifeq ($(PRESET),release)
	$(MAKE) --no-print-directory asan
endif

build: configure
	cmake --build --preset $(PRESET)

configure: $(BUILD)/build.ninja

$(BUILD)/build.ninja:
	cmake --preset $(PRESET)

deps-run:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test

# The same tests under the address and undefined-behaviour sanitizers.
asan:
	$(MAKE) test PRESET=asan

bench: deps-test build
	$(BUILD)/bench/brisklet_bench
	$(BUILD)/bench/brisklet_startup_bench
	$(BUILD)/bench/brisklet_text_area_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
