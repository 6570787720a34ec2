# The front door. `make play` and `make test` each install what is missing, build, and run.
.PHONY: play test bench web serve deps build-debug build-release clean

JOBS ?= $(shell nproc)
PLAY_ARGS ?= --seconds 3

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

# The phone build: build/web/ holds index.html, sandsweep.js and sandsweep.wasm.
web: deps
	@scripts/build-web

# Serves build/web on 127.0.0.1 with the small static server of scripts/ (Node's standard library).
serve: web
	@node scripts/static-server.mjs build/web $(or $(PORT),8080)

bench: build-release
	./build/release/bench/sandsweep_bench $(BENCH_ARGS)

clean:
	rm -rf build
