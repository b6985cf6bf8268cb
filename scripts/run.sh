#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds and starts the wizard.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
# The same build folder as test.sh, configured the same way, so that neither script undoes the
# other's work; only the program and the metafile helper it runs are built here.
configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build "$ROOT/build" vetroslov vetroslov-metafile
exec "$ROOT/build/src/vetroslov" "$@"
