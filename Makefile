# Two commands do all the set-up: `make run` and `make test`. Each installs what is missing,
# configures and builds; the install step is quick when everything is already there.

# `make run`, `install` and `deb` build the release tree: the programs, with the warnings shown but never
# fatal. `make test` and `make bench` build the ci tree, with the tests and benchmarks, where warnings
# are errors.
PRESET ?= release
TEST_PRESET ?= ci
test bench: PRESET = $(TEST_PRESET)
BUILD = build/$(PRESET)
BIN = $(BUILD)/app/brisklet

.PHONY: run test build configure deps-run deps-test bench format format-check asan install deb fuzz clean

run: deps-run
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(error brisklet needs a graphical desktop, and this session has none (DISPLAY is not set)))
	$(MAKE) --no-print-directory configure
	cmake --build --preset $(PRESET) --target brisklet
	$(BIN)

# The release suite with the format check and a short fuzzing run, then the same tests under the
# sanitizers.
test: deps-test build format-check
	ctest --preset $(PRESET)
	$(if $(filter $(TEST_PRESET),$(PRESET)),$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30)
	$(if $(filter $(TEST_PRESET),$(PRESET)),$(MAKE) --no-print-directory asan)

build: configure
	cmake --build --preset $(PRESET)

# Configures afresh when the presets changed since, so that a tree takes up a new setting of its preset.
configure:
	test $(BUILD)/build.ninja -nt CMakePresets.json || { cmake --preset $(PRESET) && touch $(BUILD)/build.ninja; }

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
	$(BUILD)/bench/brisklet_memo_bench
	bench/startup_conditions.sh $(BUILD)/bench/startup/first_paint $(BUILD)/bench/startup/floor_window $(BIN)
	ROW_NAME="same controls in plain Qt" bench/startup_vs_floor.sh $(BUILD)/bench/startup/first_paint \
		$(BUILD)/bench/startup/floor_window $(BUILD)/bench/startup/same_controls
	bench/cli_vs_floor.sh $(BUILD)/cli/brisklet-tags $(BUILD)/bench/cli/print_line $(BUILD)/bench/cli/spawn_timer
	bench/click_vs_floor.sh $(BUILD)/bench/click/click_paint $(BUILD)/bench/click/floor_click $(BIN)
	bench/update_vs_floor.sh $(BUILD)/cli/brisklet-tags
	bench/hostile_pages.sh $(BUILD)/cli/brisklet-tags $(BUILD)/bench/update/page_cost
	bench/sites/site_heads_vs_floor.sh $(BUILD)/cli/brisklet-tags $(BUILD)/bench/sites/read_floor \
		$(BUILD)/bench/sites/gumbo_heads

# Installs into PREFIX (CMake's /usr/local unless given), below DESTDIR when that is set.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, in dist/.
deb: deps-test build
	rm -f $(BUILD)/package/*.deb
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package
	mkdir -p dist
	cp $(BUILD)/package/*.deb dist/

# Fuzzes the composer, then the head reader and the page update, for FUZZ_SECONDS each. New inputs go
# to build/fuzz/corpus and build/fuzz/update_corpus; the committed seeds in fuzz/corpus and
# fuzz/update_corpus stay as they are. A breach leaves its input in build/fuzz/ and fails the target.
FUZZ_SECONDS ?= 300

fuzz: deps-test
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	mkdir -p build/fuzz/corpus build/fuzz/update_corpus build/fuzz/site_heads_corpus
	build/fuzz/fuzz/compose_tags_fuzzer -max_total_time=$(FUZZ_SECONDS) -dict=fuzz/compose_tags.dict \
		-artifact_prefix=build/fuzz/ -print_final_stats=1 build/fuzz/corpus fuzz/corpus
	build/fuzz/fuzz/page_update_fuzzer -max_total_time=$(FUZZ_SECONDS) -dict=fuzz/page_update.dict \
		-artifact_prefix=build/fuzz/ -print_final_stats=1 build/fuzz/update_corpus fuzz/update_corpus
	build/fuzz/fuzz/site_heads_fuzzer -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ \
		-print_final_stats=1 build/fuzz/site_heads_corpus fuzz/site_heads_corpus

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# What CI holds the tree to; `make format` puts it right.
format-check: deps-test
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build dist
