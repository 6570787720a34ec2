# The front door. `make play` and `make test` each install what is missing, build, and run.
.PHONY: play test bench deps build-debug build-release clean

JOBS ?= $(shell nproc)
PLAY_ARGS ?=

deps:
	@scripts/install-deps

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build-release
	./build/release/app/sandsweep $(PLAY_ARGS)

test: build-debug
	ctest --preset debug -j $(JOBS)

bench: build-release
	./build/release/bench/sandsweep_bench $(BENCH_ARGS)

clean:
	rm -rf build
