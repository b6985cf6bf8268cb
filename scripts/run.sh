#!/usr/bin/env bash
# Installs what is missing, builds and starts the wizard.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$ROOT/build/src/vetroslov" "$@"
