# The front door: `make play` sets up and plays, `make test` sets up and runs every test,
# `make check` runs the fast ones (all but the slow and browser labels) for the edit-test loop.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/asan
# The same tests built by clang, for the checks gcc lacks (float-to-integer overflow, integers
# cut short); and the libFuzzer targets, in a clang build of their own.
CLANG_TEST_DIR := build/asan-clang
FUZZ_DIR := build/fuzz
CLANG := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# `make fuzz` mutates each target this long (all at once); `make test` gives them 5 s each.
FUZZ_SECONDS ?= 60
ASSET_DIR := build/assets
# `make install` puts the game under PREFIX (and below DESTDIR when that is set, for staging).
PREFIX ?= /usr/local

.PHONY: play test check build setup assets bench shots clean web serve install uninstall deb \
	fuzz fuzz-build clang-test

play: build
	./build/tarnwick $(ARGS)

build: setup assets
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

setup:
	bash tools/setup.sh

assets:
	bash tools/assets/build.sh $(ASSET_DIR)

test: build web deb
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_BENCH=OFF
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) -j $(JOBS) --output-on-failure
	$(MAKE) clang-test
	$(MAKE) fuzz FUZZ_SECONDS=5

# The unit and scenario tests again, built by clang with its extra checks.
clang-test: setup assets
	cmake -S . -B $(CLANG_TEST_DIR) $(CLANG) -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_BENCH=OFF
	cmake --build $(CLANG_TEST_DIR) -j $(JOBS)
	ctest --test-dir $(CLANG_TEST_DIR) -j $(JOBS) -L '^(unit|scenario)$$' --output-on-failure

fuzz-build: setup
	cmake -S . -B $(FUZZ_DIR) $(CLANG) -DCMAKE_BUILD_TYPE=Debug -DTW_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Every fuzz target over its corpus in tests/fuzz/corpus, then FUZZ_SECONDS of mutation each.
fuzz: fuzz-build
	bash tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

check: setup assets
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_BENCH=OFF
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) -j $(JOBS) -LE '^(slow|browser)$$' --output-on-failure

# Installs what `make build` made (run it first as yourself: an install as root then builds
# nothing and leaves no root-owned files in build/). uninstall.sh records where it went.
install:
	@test -x build/tarnwick -a -f $(RELEASE_DIR)/cmake_install.cmake || \
		{ echo "install: nothing built yet: run make build first (as yourself), then make install" >&2; exit 1; }
	bash tools/linux/install.sh $(RELEASE_DIR) "$(PREFIX)"

# Removes what the last `make install` put in place (CMake lists it in install_manifest.txt),
# then the folders that install made, once empty; refuses a PREFIX or DESTDIR it did not use.
uninstall:
	bash tools/linux/uninstall.sh $(RELEASE_DIR) "$(PREFIX)"

# The Debian packages build/tarnwick_<version>_<arch>.deb and tarnwick-data_<version>_all.deb,
# then their contents, lintian and that packing the same build again gives the same bytes.
deb: build
	rm -f build/tarnwick_*.deb build/tarnwick-data_*.deb
	bash tools/linux/build_deb.sh $(RELEASE_DIR) build
	bash tools/linux/check_deb.sh build/tarnwick_*.deb build/tarnwick-data_*.deb
	bash tools/linux/check_reproducible.sh $(RELEASE_DIR) build

# The README's pictures of the launch, the menus and the line games, drawn by the real game from
# build/assets.
shots: build
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_BENCH=OFF
	cmake --build $(TEST_DIR) -j $(JOBS) --target tw_menu_shots tw_line_game_shots tw_fill_the_blank_shot tw_find_the_name_shot tw_match_the_pair_shot
	mkdir -p docs/shots docs/screens
	$(TEST_DIR)/tests/menus/tw_menu_shots docs/shots
	$(TEST_DIR)/tests/minigames/framework/tw_line_game_shots docs/screens
	for g in fill_the_blank find_the_name match_the_pair; do $(TEST_DIR)/tests/minigames/$$g/tw_$${g}_shot docs/screens/$$g.png; done

# The engine benchmarks, then resident memory over 24 virtual hours of headless play and over
# 1000 scene changes of the real window under Xvfb (about 10 minutes; skipped without Xvfb),
# each as build/bench/memory_HOST.csv and .png. Then what the window and the page cost while a
# child looks at them, beside the build of IDLE_BASELINE (the commit before the loop slept and
# drew only what changed): CPU share of a core under Xvfb, software and GL (about 25 minutes),
# and the page's main-thread time per second at a four times slower CPU.
IDLE_BASELINE ?= b91309e
bench: build web
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF -DTW_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/*_bench; do $$b; done
	python3 tools/measure/memory_soak.py headless --tarnwick build/tarnwick --assets $(ASSET_DIR) --hours 24
	python3 tools/measure/memory_soak.py desktop --tarnwick build/tarnwick --assets $(ASSET_DIR) --scenes 1000 || test $$? -eq 77
	JOBS=$(JOBS) bash tools/measure/baseline.sh $(IDLE_BASELINE) build/baseline
	python3 tools/measure/idle_cpu.py --program new=build/tarnwick --program today=build/baseline/src/build/tarnwick --assets $(ASSET_DIR) || test $$? -eq 77
	node tools/measure/browser_cpu.mjs --build new=build/web --build today=build/baseline/web

# The browser build: one folder of static files in build/web/, served on 127.0.0.1 by `make serve`.
web:
	bash tools/web/build.sh build/web

serve: web
	bash tools/web/serve.sh build/web $(PORT)

clean:
	rm -rf build
