# Front door. `make run` and `make test` install what is missing, build, then run.
PRESET ?= dev
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test screenshots bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@build/$(PRESET)/src/tickwell $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# Every window and state, light and dark, as PNGs in build/screenshots/ (offscreen, fixed clock, demo data).
screenshots: build
	@build/$(PRESET)/screenshots/tickwell_screenshots --out build/screenshots

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@scripts/run-benchmarks build/bench/bench

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_targets
	@echo "Fuzz targets are in build/fuzz/fuzz/; run one with a corpus folder, e.g. build/fuzz/fuzz/<target> -max_total_time=600"

clean:
	@rm -rf build
