# The front door. `make play` and `make test` each install what is missing, build, and run.
.PHONY: play test bench web serve deps build-debug build-release install package clean

JOBS ?= $(shell nproc)
PLAY_ARGS ?=
# SANDSWEEP_WERROR=ON (as CI sets) turns every compiler warning into an error.
CONFIGURE_ARGS := $(if $(SANDSWEEP_WERROR),-DSANDSWEEP_WERROR=$(SANDSWEEP_WERROR))

deps:
	@scripts/install-deps

build-release: deps
	@cmake --preset release $(CONFIGURE_ARGS) >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug $(CONFIGURE_ARGS) >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build-release
	./build/release/app/sandsweep $(PLAY_ARGS)

test: build-debug build-release
	ctest --preset debug -j $(JOBS)

# Installs the optimised build under PREFIX (binary, desktop entry, icons, metainfo); DESTDIR stages it.
PREFIX ?= /usr/local
install: build-release
	cmake --install build/release --prefix $(PREFIX)

# A Debian package of the optimised build, in build/release/package/.
package: build-release
	cd build/release && cpack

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
