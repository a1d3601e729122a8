# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)
.PHONY: deps run test check-asan bench build-dev build-release build-asan clean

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

clean:
	rm -rf build
