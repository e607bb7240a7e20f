#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Windows program on a Debian 12 machine with MinGW-w64 and checks
# it under Wine: the first run builds Qt for Windows from Debian's own qt6-base
# source (about half an hour on two cores) into a cache folder outside the
# clone; later runs reuse it.
#
#   scripts/windows.sh        install what is missing, build Qt once, build
#                             the program, run the tests under Wine, show the
#                             real window on Xvfb, install, pack a ZIP, make
#                             the installer (MSI) and try it under Wine
#   scripts/windows.sh qt     only the first two of those
set -euo pipefail

mode=${1:-all}
cd "$(dirname "$0")/.."
source_dir=$PWD

# shellcheck source=scripts/install-missing.sh
. scripts/install-missing.sh

say() { printf '\n== %s\n' "$*"; }

packages=(
    build-essential cmake ninja-build dpkg-dev
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 xvfb x11-utils xdotool imagemagick icoutils
    fonts-wine fonts-liberation2 wixl msitools
)
install_missing "${packages[@]}"

# The Windows Qt is built with Debian's host Qt as its moc, rcc and uic, and
# it records the path of the toolchain file it was built with. So it is built
# with a copy of that file kept in the cache, named by its content: every
# clone with the same toolchain and host Qt shares one build, and deleting
# the clone that made it breaks nothing.
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${host_qt%%+*}
key=$( (printf '%s\n' "$host_qt"; cat cmake/mingw-w64-x86_64.cmake) | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/arrayswap
toolchain=$cache/mingw-w64-x86_64-$key.cmake
qt_prefix=$cache/qt-$qt_version-mingw64-$key
export ARRAYSWAP_WINDOWS_QT=$qt_prefix
mkdir -p "$cache"
[ -f "$toolchain" ] || cp cmake/mingw-w64-x86_64.cmake "$toolchain"

# Installed, Qt needs neither its build tree (about 2 GB) nor its source any
# more; until then both stay, for a build to resume.
drop_qt_build() {
    local work=$cache/work
    rm -rf "$work/build-$key" "$work"/qt6-base-"$qt_version"* "$work"/qt6-base_"$qt_version"*
    rmdir "$work" 2>/dev/null || true
}

build_qt() {
    local work=$cache/work
    mkdir -p "$work"
    local src
    src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n 1)
    if [ -z "$src" ]; then
        if ! apt-get source --print-uris "qt6-base=$host_qt" >/dev/null 2>&1; then
            # Debian's source packages: the same archive and suites as the
            # binary ones.
            as_root tee /etc/apt/sources.list.d/arrayswap-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
            as_root apt-get update -qq
        fi
        (cd "$work" && apt-get source -qq "qt6-base=$host_qt")
        src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n 1)
    fi

    # Only what the program and its tests use: Core, Gui, Widgets, Test, the
    # windows and offscreen platforms and the Windows Vista style. Debian's
    # source lacks the Wintab headers (tablet events); the DirectWrite font
    # database stays, only the separate Direct2D plugin goes.
    local options=(
        -prefix "$qt_prefix" -release -shared
        -xplatform win32-g++
        -qt-host-path /usr
        -nomake examples -nomake tests
        -no-pkg-config
        -no-feature-tabletevent
        -no-feature-direct2d1_1
        -no-feature-network -no-feature-sql -no-feature-xml
        -no-feature-dbus -no-feature-printsupport -no-feature-concurrent
        -no-feature-vulkan
        -- -G Ninja
        -DCMAKE_TOOLCHAIN_FILE="$toolchain"
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    )
    # A build that was interrupted goes on where it stopped, as long as it
    # was configured the same way.
    local build=$work/build-$key
    if [ "$(cat "$build/arrayswap-configure" 2>/dev/null)" != "${options[*]}" ]; then
        rm -rf "$build" "$qt_prefix"
        mkdir -p "$build"
        (cd "$build" && "$src/configure" "${options[@]}")
        printf '%s' "${options[*]}" >"$build/arrayswap-configure"
    fi
    nice -n 19 cmake --build "$build" -j "$(nproc)"
    cmake --install "$build"
    printf '%s\n' "$host_qt" >"$qt_prefix/arrayswap-host-qt"
    drop_qt_build
}

if [ -f "$qt_prefix/arrayswap-host-qt" ] && [ "$(cat "$qt_prefix/arrayswap-host-qt")" = "$host_qt" ]; then
    say "Qt for Windows: $qt_prefix (cached)"
    # What an earlier run may have left.
    drop_qt_build
else
    say "Qt for Windows: building into $qt_prefix (about half an hour)"
    SECONDS=0
    build_qt
    say "Qt for Windows built in $((SECONDS / 60)) min $((SECONDS % 60)) s"
fi
[ "$mode" = qt ] && exit 0

# Qt's own texts in Russian, where the tests look for them through the Windows
# Qt (Debian's translations of the same Qt version).
mkdir -p "$qt_prefix/translations"
cp -u /usr/share/qt6/translations/qtbase_ru.qm "$qt_prefix/translations/"

build=$source_dir/build/windows
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# One Xvfb display for the tests and the real window, large enough for the
# window at twice the pixel density, and for an own program's window
# enlarged to 1280 × 1024 at that density (Windows keeps a window within its
# screen); it and Wine's server go when the script ends, however it ends.
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
display_file=$(mktemp)
Xvfb -displayfd 9 -screen 0 2560x2160x24 -nolisten tcp 9>"$display_file" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$display_file")
export DISPLAY
rm -f "$display_file"

say "Building the program for Windows"
cmake --preset windows >/dev/null
nice -n 10 cmake --build --preset windows -j "$(nproc)"

scripts/windows-prefix.sh

say "Running the tests under Wine"
# A failing test fails the script, after the other checks have run too.
tests_passed=true
ctest --preset windows -j "$(nproc)" || tests_passed=false

say "Installing into $build/install and packing the ZIP"
rm -rf "$build/install"
# Stripped, as CPack strips what it packs, with one time in the programs'
# headers: the folder, the ZIP and the installer carry the same files.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
cmake --install "$build" --strip >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
zip=$build/arrayswap-$version-windows-x86_64.zip
rm -f "$zip"
(cd "$build" && cpack -G ZIP >/dev/null)
scripts/windows-check.sh "$build" "$zip"
ls -l "$zip"

say "The real window under Wine"
scripts/windows-window.sh "$build/install/arrayswap.exe" "$build/window.png"

say "Making the installer"
msi=$build/arrayswap-$version-windows-x86_64.msi
scripts/windows-msi.sh "$build/install" "$version" "$msi"

say "The installer under Wine"
scripts/windows-msi-check.sh "$msi" "$build/install"
ls -l "$msi"
if [ "$tests_passed" != true ]; then
    say "Some tests failed under Wine (see above)"
    exit 1
fi
