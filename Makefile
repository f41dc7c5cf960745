# make run   - install what is missing, build, start the program
# make test  - install what is missing, build, run every test
# make asan  - the tests built with AddressSanitizer and UBSan
# make fuzz  - the fuzz targets built with clang (build-fuzz), each run for
#              FUZZ_SECONDS seconds; findings are left in build-fuzz/findings
#              (make test builds them too, as replays of their seeds)
# make install - the program installed under PREFIX (default /usr/local;
#                DESTDIR as usual for a staged install)
# make deb     - a Debian package of the program (build-deb/kolvane_<version>_<arch>.deb)
# WERROR=ON turns compiler warnings into errors (CI builds so).
# UNITY=ON (the default) compiles the sources in batches, which halves a clean
# build; UNITY=OFF compiles each file alone (quicker to rebuild one file).
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
WERROR ?= OFF
UNITY ?= ON
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
DEB_BUILD ?= build-deb

.PHONY: run test build setup asan bench clean fuzz configure install deb

# The packages are installed before the build folder is configured: the
# build looks for some of them (clang for its checks) when it is configured,
# so a first `make test` on a fresh machine runs every check a second would.
SETUP_FOR ?=
setup:
	@bash scripts/setup-deps.sh $(SETUP_FOR)

# Configured on every build, so that a changed WERROR or CMAKE_FLAGS takes
# effect in a build folder that exists already.
configure:
	cmake -S . -B $(BUILD) -G Ninja -DKOLVANE_WERROR=$(WERROR) -DKOLVANE_UNITY=$(UNITY) $(CMAKE_FLAGS)

build: setup configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./kolvane

# After the run under the real clock, the quick halves run again under
# clocks set to other days (scripts/shifted_clock.sh); the sanitizer build
# leaves that out (libfaketime would stand before the sanitizer's runtime).
SHIFTED_CLOCKS ?= ON
test: SETUP_FOR = --test
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300
	@if [ "$(SHIFTED_CLOCKS)" = ON ]; then bash scripts/shifted_clock.sh $(BUILD) $(JOBS); fi

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The package is built in a folder of its own with the program alone (no
# tests, no benchmarks) and installs under /usr; dpkg-shlibdeps (dpkg-dev)
# finds the packages of the libraries the program links.
deb: setup
	@bash scripts/setup-deps.sh --deb
	cmake -S . -B $(DEB_BUILD) -G Ninja -DKOLVANE_WERROR=$(WERROR) -DKOLVANE_UNITY=$(UNITY) \
	  -DKOLVANE_TESTS=OFF -DKOLVANE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

asan:
	$(MAKE) test BUILD=build-asan SHIFTED_CLOCKS=OFF CMAKE_FLAGS="-DKOLVANE_SANITIZE=ON -DKOLVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# Every benchmark program runs (the build's own folders beside them are
# passed over); one that fails fails the whole run at its end.
bench: build
	@failed=0; for b in $(BUILD)/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  $$b || { echo "== $$b failed"; failed=1; }; \
	done; exit $$failed

# The program's library built with clang, instrumented and sanitized, and
# each target linked to libFuzzer; set-up installs clang where it is missing.
fuzz:
	@bash scripts/setup-deps.sh --fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DKOLVANE_FUZZ=ON -DKOLVANE_TESTS=OFF -DKOLVANE_BENCH=OFF -DKOLVANE_UNITY=$(UNITY) $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target kolvane_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/findings
	@set -e; for target in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  [ -f "$$target" ] && [ -x "$$target" ] || continue; name=$$(basename $$target); \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$name- $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name \
	    2>&1 | grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)" || true; \
	done; \
	if ls $(FUZZ_BUILD)/findings/* >/dev/null 2>&1; then echo "findings:"; ls $(FUZZ_BUILD)/findings; exit 1; fi

clean:
	rm -rf $(BUILD) build-asan $(FUZZ_BUILD) $(DEB_BUILD)
