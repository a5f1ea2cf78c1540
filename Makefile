# Entry points: make (build), make test (both builds, every test), make golden, make bench,
# make demo, make format, make lint.
.PHONY: all build deps test test-dev test-asan golden bench demo fuzz format lint clean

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

# Rewrites every golden file from what the code makes now (all tests run with UPDATE_GOLDEN=1),
# then shows which goldens changed; `git diff -- tests` shows how.
golden: build
	UPDATE_GOLDEN=1 ctest --preset dev
	@echo "Goldens changed (against the last commit):"
	@git status --short -- ':(glob)tests/**/golden/**' | grep . || echo "  none"
	@git --no-pager diff --stat -- ':(glob)tests/**/golden/**'

bench: build
	@scripts/run-bench.sh build

demo: deps
	@scripts/demo.sh build

# The fuzz targets under libFuzzer (clang): built, each run briefly over its corpus, then each
# fuzzed for FUZZ_SECONDS (60 by default; 0 for none), FUZZ_JOBS at once (8) at the lowest
# priority, with a table of executions, coverage and crashes per target. FUZZ_TARGETS names
# some targets only (all by default). See fuzz/README.md.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 8
FUZZ_TARGETS ?=
fuzz:
	@scripts/install-deps.sh fuzz
	cmake --workflow --preset fuzz
	@scripts/run-fuzz.sh build-libfuzzer $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Formats every C++ source and header, new ones included; Lint.Format checks the same files.
format:
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format -i

# clang-tidy over everything the build compiles (.clang-tidy says which checks); not part of
# make test. LINT_JOBS=n sets how many files are checked at once (half the cores by default).
lint: build
	@scripts/lint.sh build $(LINT_JOBS)

clean:
	rm -rf build build-asan build-libfuzzer
