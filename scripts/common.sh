# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# missing_packages [list]: the packages of the list (scripts/packages.txt by default) that are
# not installed.
missing_packages() {
    local list="${1:-$ROOT/scripts/packages.txt}"
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            printf '%s\n' "$pkg"
        fi
    done <"$list"
}

# ensure_packages [list]
ensure_packages() {
    local missing
    missing="$(missing_packages "$@" | tr '\n' ' ')"
    missing="${missing% }"
    [[ -z "$missing" ]] && return 0
    if [[ "$(id -u)" -eq 0 ]]; then
        echo "Installing: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update
        # shellcheck disable=SC2086
        apt-get install -y --no-install-recommends $missing
    else
        echo "Some packages are missing. Install them with:"
        echo "  sudo apt-get install -y --no-install-recommends $missing"
        exit 1
    fi
}

# configure DIR [extra cmake args...]: configures DIR the first time; later runs keep what it
# was configured with.
configure() {
    local dir="$1"
    shift
    if [[ ! -f "$dir/build.ninja" ]]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    fi
}

# build DIR [targets...]: builds the targets, everything when none is named.
build() {
    local dir="$1"
    shift
    local targets=()
    (($# > 0)) && targets=(--target "$@")
    cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
