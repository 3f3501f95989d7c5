PREFIX ?= $(HOME)/.local
JOBS ?= $(shell nproc)
# The JavaScript outside web/, as seen from there.
SCRIPTS := ../sandbox ../scripts/demo ../tests/e2e ../src/pms/gastrix/scripts

# scripts/install-packages puts a newer Node.js here when the system's is too old.
export PATH := $(CURDIR)/build/node/node_modules/.bin:$(PATH)

.NOTPARALLEL:
.PHONY: build run install demo test lint format sanitize fuzz bench packages

build: packages
	scripts/build release belvora

run: build
	build/release/belvora

install: build
	cmake --install build/release --prefix "$(PREFIX)"

demo: build
	node scripts/demo/main.js

test: packages
	scripts/build release
	scripts/npm test
	ctest --preset release -j $(JOBS)
	scripts/npm run e2e

lint: packages
	scripts/format --check
	scripts/check-layers
	scripts/npm run lint
	scripts/npm exec -- prettier --config .prettierrc.json --check $(SCRIPTS)
	cmake --preset release >/dev/null
	scripts/tidy build/release src

format: packages
	scripts/format
	scripts/npm run format
	scripts/npm exec -- prettier --config .prettierrc.json --write --log-level warn $(SCRIPTS)

sanitize: packages
	scripts/build asan
	ctest --preset asan -j $(JOBS)
	scripts/build tsan
	ctest --preset tsan -j $(JOBS)

fuzz: packages
	scripts/fuzz

bench: packages
	scripts/build release
	for benchmark in build/release/bin/bench_*; do $$benchmark || exit; done

packages:
	@scripts/install-packages
