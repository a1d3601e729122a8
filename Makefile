# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)
.PHONY: deps run test check-asan bench build-dev build-release build-asan clean
.PHONY: deps-arm64 configure-arm64 arm64-runner build-arm64 check-arm64 screens

deps:
	@bash scripts/install-deps

build-dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# Builds and starts the game (a window when a display exists, else headless).
run: build-release
	./build/release/main/quillbay $(ARGS)

test: build-dev
	ctest --preset dev -j $(JOBS)

check-asan: build-asan
	ctest --preset asan -j $(JOBS)

bench: build-release
	@for b in $$(find build/release/bench -type f -name '*_bench' -perm -u+x | sort); do echo "== $$b"; "$$b" --benchmark_min_time=0.05 || exit 1; done

# The 64-bit ARM cross build (cmake/toolchains/aarch64-linux-gnu.cmake); its programs run under qemu.
# ARM64_TEST_JOBS: how many emulated test cases run at once.
ARM64_TEST_JOBS ?= $(JOBS)
ARM64_CACHE := build/arm64/CMakeCache.txt

deps-arm64:
	@bash scripts/install-deps --cross arm64

configure-arm64: deps-arm64
	cmake --preset arm64 >/dev/null

# Says what runs the arm64 programs: the emulator the toolchain found, else the kernel's
# binfmt_misc (the tests start the game under the emulator, so then they need no binfmt_misc).
arm64-runner: configure-arm64
	@emulator="$$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' $(ARM64_CACHE) | tr ';' ' ')"; \
	binfmt=none; for f in /proc/sys/fs/binfmt_misc/*; do grep -qs aarch64 "$$f" && binfmt="$$(basename "$$f")"; done; \
	if [ -n "$$emulator" ]; then echo "check-arm64: the arm64 tests run under the emulator $$emulator (binfmt_misc for arm64: $$binfmt, not needed)"; \
	elif [ "$$binfmt" != none ]; then echo "check-arm64: no qemu-aarch64: the arm64 tests run through the kernel's binfmt_misc entry $$binfmt"; \
	else echo "check-arm64: no qemu-aarch64 and no binfmt_misc for arm64, so no arm64 program can run here (scripts/install-deps --cross arm64 installs qemu)" >&2; exit 1; fi

build-arm64: configure-arm64
	cmake --build --preset arm64 -j $(JOBS)

# Every arm64 test case under qemu and every x86-64 one, one ctest process each as in `make test`
# (this run's screenshots only), then both builds draw the same pictures: the tests' screenshots,
# and level 1, level 20 and the win panel drawn by each build.
ARM64_EMULATOR = $$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' $(ARM64_CACHE) | tr ';' ' ')
check-arm64: arm64-runner build-arm64 build-dev
	rm -rf build/arm64/test-output/screens build/dev/test-output/screens
	ctest --preset arm64 -j $(ARM64_TEST_JOBS)
	ctest --preset dev -j $(JOBS)
	bash scripts/same-pictures build/dev build/arm64 $(ARM64_EMULATOR)
	bash scripts/compare-screens build/dev build/arm64 $(ARM64_EMULATOR)

# Remakes docs/screens/: the screenshots the tests draw (each test in its own process, as CI
# runs them), and the game's own of level 1 (tiles flying in at frame 45, the first lesson at
# frame 400).
screens: build-dev
	rm -rf build/dev/test-output/screens
	ctest --preset dev -j $(JOBS)
	cp build/dev/test-output/screens/*.png docs/screens/
	@rm -rf build/dev/test-output/screens-game
	./build/dev/main/quillbay --levelindex 1 --levelseed 1 --autosave_disable 1 --data-dir build/dev/test-output/screens-game \
	  --frames 45 --screenshot docs/screens/game_core_appearing.png >build/dev/test-output/screens-game.log 2>&1
	./build/dev/main/quillbay --levelindex 1 --levelseed 1 --autosave_disable 1 --data-dir build/dev/test-output/screens-game \
	  --frames 400 --screenshot docs/screens/game_core.png >>build/dev/test-output/screens-game.log 2>&1

clean:
	rm -rf build
