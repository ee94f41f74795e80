# Two commands do all the set-up: `make run` and `make test`. Each installs what is missing,
# configures and builds; the install step is quick when everything is already there.

PRESET ?= release
BUILD := build/$(PRESET)
BIN := $(BUILD)/app/brisklet

.PHONY: run test build configure deps-run deps-test bench format asan install deb clean

run: deps-run
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(error brisklet needs a graphical desktop, and this session has none (DISPLAY is not set)))
	$(MAKE) --no-print-directory configure
	cmake --build --preset $(PRESET) --target brisklet
	$(BIN)

test: deps-test build
	ctest --preset $(PRESET)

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
	bench/startup_vs_floor.sh $(BUILD)/bench/startup/first_paint $(BUILD)/bench/startup/floor_window $(BIN)

# Installs into PREFIX (CMake's /usr/local unless given), below DESTDIR when that is set.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, in dist/.
deb: deps-test build
	rm -f $(BUILD)/package/*.deb
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package
	mkdir -p dist
	cp $(BUILD)/package/*.deb dist/

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build dist
