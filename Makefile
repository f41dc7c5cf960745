# make run   - install what is missing, build, start the program
# make test  - install what is missing, build, run every test
# make asan  - the tests built with AddressSanitizer and UBSan
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build setup asan bench clean

setup:
	@bash scripts/setup-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./kolvane

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DKOLVANE_SANITIZE=ON -DKOLVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) build-asan
