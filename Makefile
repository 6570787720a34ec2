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

# The renderer's benchmarks need a display: without one they run on a private Xvfb server.
bench: build-release
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/bench/sandsweep_bench $(BENCH_ARGS); \
	else ./build/release/bench/sandsweep_bench $(BENCH_ARGS); fi

clean:
	rm -rf build
