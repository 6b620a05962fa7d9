# Thin wrapper around CMake: `make run` starts the program, `make test` runs every test.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 60

.PHONY: all deps build run test sanitize fuzz perf clean

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/Makefile: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# Only what starting needs: the program and its help files.
run: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target zemtova help_files
	cd $(BUILD)/run && "$(abspath $(BUILD))/zemtova"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again under ASan and UBSan (build-sanitize/), failing on any report.
sanitize: deps
	@bash scripts/sanitize.sh

# Each fuzz target for FUZZ_SECONDS with libFuzzer (needs clang; build-fuzz/).
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

perf: build
	@for b in $(BUILD)/perf_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
