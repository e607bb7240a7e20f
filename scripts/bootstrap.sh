#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian 12 / Ubuntu machine for this program, builds it, and
# then either starts it or runs every test headless.
#
#   scripts/bootstrap.sh run     install what is missing, build, start
#   scripts/bootstrap.sh test    install what is missing, build, run all tests
set -euo pipefail

mode=${1:-run}
cd "$(dirname "$0")/.."

# shellcheck source=scripts/install-missing.sh
. scripts/install-missing.sh

packages=(
    build-essential cmake
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-translations-l10n
    # Courier New's metric twin, and Wine's Tahoma, which the program adds
    # for itself alone at start-up.
    fonts-liberation2 fonts-wine fonts-dejavu-core
)
if [ "$mode" = test ]; then
    # The static checks, and the checkers of the menu entry, the package,
    # the licence headers and the AppStream metadata; dpkg-dev and file make
    # the package's dependencies. Free Pascal is the oracle of the Pascal
    # engine's differential test: the corpus is compiled with it and the
    # engine must print what the compiled programs print.
    packages+=(clang-tidy desktop-file-utils lintian reuse appstream dpkg-dev file fp-compiler)
fi

install_missing "${packages[@]}"

jobs=$(nproc)
case "$mode" in
run)
    cmake --preset default >/dev/null
    cmake --build --preset default -j "$jobs" --target arrayswap
    exec build/release/arrayswap
    ;;
test)
    export QT_QPA_PLATFORM=offscreen
    for preset in default asan; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" -j "$jobs"
        ctest --preset "$preset" -j "$jobs"
    done
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
