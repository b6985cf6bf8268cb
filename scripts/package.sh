#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, makes a release build without tests and benchmarks, packs it into a
# Debian package in build-package/packages/ and checks the package with lintian, which must
# find neither an error nor a warning.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
configure "$ROOT/build-package" -DCMAKE_BUILD_TYPE=Release -DVETROSLOV_BUILD_TESTS=OFF \
    -DVETROSLOV_BUILD_BENCH=OFF
build "$ROOT/build-package"
rm -f "$ROOT"/build-package/packages/*.deb
cpack --config "$ROOT/build-package/CPackConfig.cmake" -G DEB -B "$ROOT/build-package/packages"
deb="$(ls "$ROOT"/build-package/packages/*.deb)"
lintian --fail-on error,warning "$deb"
echo "$deb"
