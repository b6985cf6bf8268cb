#!/usr/bin/env bash
# Installs what is missing, makes a release build without tests and benchmarks, and packs it
# into a Debian package in build-package/packages/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
build "$ROOT/build-package" -DCMAKE_BUILD_TYPE=Release -DVETROSLOV_BUILD_TESTS=OFF \
    -DVETROSLOV_BUILD_BENCH=OFF
cpack --config "$ROOT/build-package/CPackConfig.cmake" -G DEB -B "$ROOT/build-package/packages"
ls "$ROOT"/build-package/packages/*.deb
