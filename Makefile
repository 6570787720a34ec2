# The front door. `make play` and `make test` each install what is missing, build, and run.
.PHONY: play test bench web serve deps build-debug build-release clean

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

test: build-debug build-release
	ctest --preset debug -j $(JOBS)

# The phone build: build/web/ holds index.html, sandsweep.js and sandsweep.wasm.
web: deps
	@scripts/build-web

# Serves build/web on 127.0.0.1 with the small static server of scripts/ (Node's standard library).
serve: web
	@node scripts/static-server.mjs build/web $(or $(PORT),8080)

# The renderer's benchmarks need a display: without one they run on a private Xvfb server.
bench: build-release
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/bench/sandsweep_bench $(BENCH_ARGS); \
	else ./build/release/bench/sandsweep_bench $(BENCH_ARGS); fi

clean:
	rm -rf build
