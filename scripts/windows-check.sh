#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks the installed Windows folder: that it needs nothing but Windows
# itself, that it holds the example programs, and that the program carries
# its manifest and version resource; and that the ZIP, if given, unpacks
# into one folder holding the same files.
#
#   scripts/windows-check.sh BUILD_DIR [ZIP]   (the folder is BUILD_DIR/install)
set -euo pipefail

build=$1
zip=${2:-}
folder=$build/install
exe=$folder/arrayswap.exe
source_dir=$(cd "$(dirname "$0")/.." && pwd)
system32=${WINEPREFIX:?the Wine prefix whose system32 lists the DLLs Windows has}/drive_c/windows/system32
fail() {
    echo "windows-check: $*" >&2
    exit 1
}

for file in arrayswap.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    translations/qtbase_ru.qm qt.conf; do
    [ -f "$folder/$file" ] || fail "$file is missing from $folder"
done

# The examples, every one of the source's, in the folder beside the program
# where its Open dialog starts.
examples=$(cd "$source_dir/examples" && find . -maxdepth 1 -name '*.pas' -printf '%P\n' | sort)
[ -n "$examples" ] || fail "$source_dir/examples holds no example programs"
diff <(echo "$examples") <(cd "$folder/examples" 2>/dev/null && find . -type f -printf '%P\n' | sort) >&2 ||
    fail "$folder/examples holds other files than the example programs (< only in the source, > only installed)"
while read -r example; do
    cmp -s "$source_dir/examples/$example" "$folder/examples/$example" || fail "examples/$example differs from the source's"
done <<<"$examples"
echo "examples: $(wc -l <<<"$examples") programs in $folder/examples"

# Every DLL that a file in the folder imports is either in the folder or one
# that Windows has (Wine's system32 holds the same names).
while IFS= read -r -d '' binary; do
    while read -r dll; do
        if [ -n "$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit)" ]; then continue; fi
        if [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then continue; fi
        # API sets are contracts the Windows loader resolves; no such file exists.
        case "${dll,,}" in api-ms-win-*) continue ;; esac
        fail "${binary#"$folder"/} needs $dll, which is neither in the folder nor part of Windows"
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$folder" \( -name '*.exe' -o -name '*.dll' \) -print0)
echo "every DLL the folder's programs and plugins import is in it or part of Windows"

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Subsystem\s.*(Windows GUI)' <<<"$headers" ||
    fail "arrayswap.exe is not a Windows GUI program"

# The manifest: common controls 6, the invoking user's rights, per-monitor DPI.
manifest=$(wrestool -x --raw --type=24 "$exe")
[ -n "$manifest" ] || fail "arrayswap.exe has no manifest"
for expected in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    'level="asInvoker"' '>true/pm<' '>PerMonitorV2, PerMonitor<'; do
    grep -qF "$expected" <<<"$manifest" || fail "the manifest lacks $expected"
done
echo "manifest: $(wrestool -l --type=24 "$exe")"
grep -oE 'Common-Controls" version="[^"]*"|level="[^"]*"|>true/pm<|>PerMonitorV2, PerMonitor<' <<<"$manifest" |
    sed 's/^/  /'

# The version resource, with the version the project declares.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
resource=$(wrestool -x --raw --type=16 "$exe" | od -An -tx1 -v | tr -d ' \n')
[ -n "$resource" ] || fail "arrayswap.exe has no version resource"
# The fixed part: after its signature $FEEF04BD come the structure's version
# and the file version, two little-endian 32-bit words (major.minor,
# patch.build), each word's high half first in the dotted form.
fixed=${resource#*bd04effe}
[ "$fixed" != "$resource" ] || fail "the version resource has no fixed file information"
word() { printf '%d.%d' "0x${1:6:2}${1:4:2}" "0x${1:2:2}${1:0:2}"; }
file_version="$(word "${fixed:8:8}").$(word "${fixed:16:8}")"
[ "$file_version" = "$version.0" ] || fail "the file version is $file_version, not $version.0"
strings=$(wrestool -x --raw --type=16 "$exe" | strings -el)
[ -n "$strings" ] || fail "arrayswap.exe has no version resource"
for expected in FileVersion ProductVersion; do
    grep -A1 -x "$expected" <<<"$strings" | tail -n 1 | grep -qx "$version" ||
        fail "the version resource's $expected is not $version"
done
grep -qx 'arrayswap.exe' <<<"$strings" || fail "the version resource names no arrayswap.exe"
echo "version: $(wrestool -l --type=16 "$exe"), file version $file_version"
echo "  $(tr '\n' ' ' <<<"$strings")"

# The ZIP: one folder named as the ZIP, with the same files as the folder,
# the examples among them.
if [ -n "$zip" ]; then
    unpacked=$(mktemp -d)
    trap 'rm -rf "$unpacked"' EXIT
    (cd "$unpacked" && cmake -E tar xf "$zip") || fail "$zip does not unpack"
    top=$(basename "$zip" .zip)
    inside=$(cd "$unpacked" && find . -mindepth 1 -maxdepth 1 -printf '%P ')
    [ "$inside" = "$top " ] || fail "$zip unpacks into $inside, not into $top alone"
    diff -r "$folder" "$unpacked/$top" >&2 || fail "$zip holds other files than $folder"
    [ -n "$(find "$unpacked/$top/examples" -name '*.pas' -print -quit)" ] || fail "$zip holds no examples"
    echo "ZIP: $(basename "$zip"): $(find "$unpacked/$top" -type f | wc -l) files in $top, as in the folder," \
        "$(find "$unpacked/$top/examples" -name '*.pas' | wc -l) examples among them"
fi
