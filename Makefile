# Thin wrapper around CMake: `make run` starts the program, `make test` runs every test,
# `make install` installs it (PREFIX=/usr/local unless given; DESTDIR stages the tree for
# a package) and `make uninstall` removes what it installed.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
PREFIX ?=

FUZZ_SECONDS ?= 60

.PHONY: all deps build run test sanitize fuzz perf install uninstall clean

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/Makefile: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# Only what starting needs: the program and its help files. It runs in ./run (ignored by
# git), which `make clean` leaves alone, so the result files made there stay; result
# files an older `make run` left in the build's own run folder move there first.
RUN_DIR = run
run: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target zemtova help_files
	mkdir -p $(RUN_DIR)
	cmake -E copy_if_different $(BUILD)/run/ZEMTOVA.HLP $(BUILD)/run/ZEMTOVA.IND $(RUN_DIR)/
	@for f in $(BUILD)/run/TESTRESU.* $(BUILD)/run/TESTR[0-9][0-9][0-9].*; do \
	    if [ -e "$$f" ] && [ ! -e "$(RUN_DIR)/$${f##*/}" ]; then \
	        mv "$$f" $(RUN_DIR)/ && echo "moved $$f to $(RUN_DIR)/"; fi; done
	cd $(RUN_DIR) && "$(abspath $(BUILD))/zemtova"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again under ASan and UBSan (build-sanitize/), failing on any report.
sanitize: deps
	@bash scripts/sanitize.sh

# Each fuzz target for FUZZ_SECONDS with libFuzzer (needs clang; build-fuzz/).
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The program looks for its help files under the prefix it was built for, so a new
# PREFIX configures the build again before the program is built.
install: deps $(BUILD)/Makefile
	$(if $(PREFIX),cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)")
	cmake --build $(BUILD) -j $(JOBS) --target zemtova help_files
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# Give the same DESTDIR as to the install.
uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

perf: build
	@for b in $(BUILD)/perf_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
