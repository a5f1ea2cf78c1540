# Entry points: make (build), make test (both builds, every test), make bench, make demo.
.PHONY: all build deps test test-dev test-asan bench demo fuzz format lint clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

test: deps
	cmake --workflow --preset dev
	cmake --workflow --preset asan

test-dev: deps
	cmake --workflow --preset dev

test-asan: deps
	cmake --workflow --preset asan

bench: build
	@scripts/run-bench.sh build

demo: build
	@scripts/demo.sh build

# The fuzz targets under libFuzzer (clang), each run over its corpus; see fuzz/README.md.
fuzz:
	@scripts/install-deps.sh fuzz
	cmake --workflow --preset fuzz

# Formats every C++ source and header, new ones included; Lint.Format checks the same files.
format:
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format -i

lint: build
	git ls-files '*.cpp' | xargs clang-tidy -p build --quiet

clean:
	rm -rf build build-asan build-libfuzzer
