# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)
.PHONY: deps run test check-asan bench build-dev build-release build-asan clean
.PHONY: deps-arm64 build-arm64 check-arm64 screens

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
deps-arm64:
	@bash scripts/install-deps --cross arm64

build-arm64: deps-arm64
	cmake --preset arm64 >/dev/null
	cmake --build --preset arm64 -j $(JOBS)

# Every arm64 test executable whole under qemu, then the x86-64 and arm64 builds draw the same pictures.
check-arm64: build-arm64 build-dev
	JOBS=$(JOBS) bash scripts/run-tests build/arm64 qemu-aarch64 -L /
	JOBS=$(JOBS) bash scripts/run-tests build/dev
	bash scripts/same-pictures build/dev build/arm64 qemu-aarch64 -L /

# Remakes docs/screens/: the screenshots the tests draw, and the game's own of level 1 (tiles
# flying in at frame 45, the first lesson at frame 400).
screens: build-dev
	JOBS=$(JOBS) bash scripts/run-tests build/dev
	cp build/dev/test-output/screens/*.png docs/screens/
	@rm -rf build/dev/test-output/screens-game
	./build/dev/main/quillbay --levelindex 1 --levelseed 1 --autosave_disable 1 --data-dir build/dev/test-output/screens-game \
	  --frames 45 --screenshot docs/screens/game_core_appearing.png >build/dev/test-output/screens-game.log 2>&1
	./build/dev/main/quillbay --levelindex 1 --levelseed 1 --autosave_disable 1 --data-dir build/dev/test-output/screens-game \
	  --frames 400 --screenshot docs/screens/game_core.png >>build/dev/test-output/screens-game.log 2>&1

clean:
	rm -rf build
