#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, then builds and runs the whole test suite twice:
# a normal build and an AddressSanitizer + UndefinedBehaviorSanitizer build.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages

jobs="$(nproc)"

# Every test executable runs its tests in an order of its own each time, so that no test leans
# on what an earlier one left behind. Each prints its seed ("Randomizing tests' orders with a
# seed of N"); GTEST_RANDOM_SEED=N with GTEST_SHUFFLE=1 repeats that order.
export GTEST_SHUFFLE=1

echo "== normal build =="
configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"

echo "== sanitizer build (ASan + UBSan) =="
configure "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVETROSLOV_SANITIZE=ON
build "$ROOT/build-asan"
# intercept_tls_get_addr=0: GCC 12's runtime may take a block of a library's thread-local
# storage for an old glibc's header and read past it, and the leak checker's tracer then dies
# with "Tracer caught signal 11" at exit, after every test passed. Static TLS is still scanned.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$jobs"
