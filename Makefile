# make run  - installs what is missing, builds, starts the client (under Xvfb with a screenshot when there is no display)
# make test - installs what is missing, builds, runs every test
# make package - the .deb packages in build/packages/
# make check - the unit tests under AddressSanitizer + UndefinedBehaviorSanitizer, the threaded
#              ones under ThreadSanitizer (build-check/, build-tsan/)
# make fuzz  - every fuzz target for FUZZ_SECONDS each (build-fuzz/, tests/fuzz/README.md)
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test check package bench fuzz clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@bash scripts/with-display.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j2

check: deps
	@JOBS=$(JOBS) bash scripts/check.sh

fuzz: deps
	@JOBS=$(JOBS) bash tests/fuzz/run.sh $(FUZZ_SECONDS)

package: build
	@cmake --build $(BUILD_DIR) --target package

bench: build
	@bash bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
