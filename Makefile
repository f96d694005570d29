# make run  - installs what is missing, builds, starts the client (under Xvfb with a screenshot when there is no display)
# make test - installs what is missing, builds, runs every test
# make package - the .deb packages in build/packages/
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test package bench fuzz clean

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

package: build
	@cmake --build $(BUILD_DIR) --target package

bench: build
	@bash bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
