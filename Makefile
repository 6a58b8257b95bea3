# The suite's two commands: `make test` and `make run`.
# Every Debian package the build needs is named here and nowhere else.
PACKAGES := cmake ninja-build g++ make lld libgtest-dev zlib1g-dev liblapack-dev ccache xvfb xauth \
  libwxgtk3.2-dev fonts-ipaexfont-gothic clang-format-14

JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps test run check-build release clean

all: test

# Install what is missing, and only that.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

check-build: deps
	cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
	cmake --build build/check -j $(JOBS)

# Every test, the display-bound ones under a virtual X server.
test: check-build
	cd build/check && ASAN_OPTIONS=detect_leaks=1 xvfb-run -a ctest --output-on-failure -j $(JOBS)

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS)
	rm -rf build/release/install
	cmake --install build/release --prefix build/release/install

run: release
	@./scripts/run-main.sh build/release/install

clean:
	rm -rf build
