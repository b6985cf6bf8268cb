#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs one fuzz target for a while:
#   scripts/fuzz.sh raster_headers|recognition [seconds, default 60] [more libFuzzer options]
# Builds the target with Clang and the sanitizers in build-fuzz/ (a GCC build when Clang is
# missing, driven by a seeded mutation loop instead of libFuzzer). The corpus grows in
# build-fuzz/corpus/<target>; a failing input is left in build-fuzz/ and the script fails.
# Not part of the test run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
ensure_packages "$ROOT/scripts/packages-fuzz.txt"

target="${1:-}"
seconds="${2:-60}"
shift $(($# > 2 ? 2 : $#))
case "$target" in
raster_headers | recognition) ;;
*)
    echo "usage: $0 raster_headers|recognition [seconds] [libFuzzer options]" >&2
    exit 2
    ;;
esac

dir="$ROOT/build-fuzz"
compilers=()
if command -v clang++ >/dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVETROSLOV_FUZZ=ON \
        -DVETROSLOV_BUILD_TESTS=OFF -DVETROSLOV_BUILD_BENCH=OFF "${compilers[@]}"
fi
cmake --build "$dir" --target "fuzz_$target" --parallel "$(nproc)"

corpus="$dir/corpus/$target"
mkdir -p "$corpus"
seeds=()
if [[ "$target" == raster_headers ]]; then
    # The fixture pictures, each behind the byte that picks its kind (0 GIF, 1 JPEG, 2 BMP,
    # 3 ICO, 4 PNG, 5 WebP, 6 TIFF).
    seeds=("$dir/seeds/$target")
    mkdir -p "${seeds[0]}"
    for picture in "$ROOT"/tests/fixtures/pictures/*; do
        case "${picture##*.}" in
        gif) kind='\000' ;;
        jpg | jpeg) kind='\001' ;;
        bmp) kind='\002' ;;
        ico) kind='\003' ;;
        png) kind='\004' ;;
        webp) kind='\005' ;;
        tif | tiff) kind='\006' ;;
        *) continue ;;
        esac
        { printf "$kind"; cat "$picture"; } >"${seeds[0]}/$(basename "$picture")"
    done
fi

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
cd "$dir"
"$dir/fuzz/fuzz_$target" -max_total_time="$seconds" "$@" "$corpus" "${seeds[@]}"
