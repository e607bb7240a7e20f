#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Windows installer from the installed folder with msitools' wixl:
# packaging/windows/arrayswap.wxs, and a fragment listing every other file
# of the folder, written here so that what the folder holds is what the
# package installs.
#
#   scripts/windows-msi.sh FOLDER VERSION OUTPUT.msi
set -euo pipefail

folder=$(realpath "$1")
version=$2
msi=$(realpath -m "$3")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
fail() {
    echo "windows-msi: $*" >&2
    exit 1
}
[ -f "$folder/arrayswap.exe" ] || fail "$folder holds no arrayswap.exe"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An identifier for a path: letters, digits, underscores and dots.
id() { printf '%s' "${1//[^A-Za-z0-9_.]/_}"; }
xml() {
    local text=${1//&/&amp;}
    text=${text//</&lt;}
    printf '%s' "${text//>/&gt;}"
}

# One component per file, its key path, in a directory tree below INSTALLDIR.
fragment=$work/files.wxs
{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
    echo '  <Fragment>'
    echo '    <DirectoryRef Id="INSTALLDIR">'
    components=()
    emit() { # DIRECTORY (relative, "" for the folder itself) INDENT
        local dir=$1 indent=$2 path name sub
        while IFS= read -r -d '' path; do
            name=${path##*/}
            [ -z "$dir" ] && [ "$name" = arrayswap.exe ] && continue
            local rel=${dir:+$dir/}$name
            local file_id
            file_id=f_$(id "$rel")
            components+=("$file_id")
            echo "$indent<Component Id=\"$file_id\" Guid=\"*\" Win64=\"yes\">"
            echo "$indent  <File Id=\"$file_id\" Name=\"$(xml "$name")\" Source=\"$(xml "${folder#/}/$rel")\" KeyPath=\"yes\"/>"
            echo "$indent</Component>"
        done < <(find "$folder/$dir" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z)
        while IFS= read -r -d '' sub; do
            name=${sub##*/}
            local rel=${dir:+$dir/}$name
            echo "$indent<Directory Id=\"d_$(id "$rel")\" Name=\"$(xml "$name")\">"
            emit "$rel" "$indent  "
            echo "$indent</Directory>"
        done < <(find "$folder/$dir" -mindepth 1 -maxdepth 1 -type d -print0 | sort -z)
    }
    emit "" '      '
    echo '    </DirectoryRef>'
    echo '    <ComponentGroup Id="Files">'
    for component in "${components[@]}"; do
        echo "      <ComponentRef Id=\"$component\"/>"
    done
    echo '    </ComponentGroup>'
    echo '  </Fragment>'
    echo '</Wix>'
} >"$fragment"

# wixl keeps the database's strings in the Windows code page of the language
# that WINDOWS_LANGUAGE names, and marks the database with no code page, so
# that Windows would read them in whatever code page the machine has. The
# texts go in as 1251, then the database is marked 1251: msibuild reads the
# strings back in the same code page and writes them out in the one marked.
export WINDOWS_LANGUAGE=ru
mkdir -p "$(dirname "$msi")"
rm -f "$msi"
# wixl looks for every source file below its working directory: the paths
# are given from the root, without their leading slash.
(cd / && wixl -a x64 -o "$msi" -D Version="$version" -D Folder="${folder#/}" \
    -D Icon="${source_dir#/}/resources/icons/arrayswap.ico" \
    "$source_dir/packaging/windows/arrayswap.wxs" "$fragment") 2>"$work/wixl.log" ||
    { cat "$work/wixl.log" >&2; fail "wixl failed"; }
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$msi" -i "$work/_ForceCodepage.idt"
# wixl 0.101 writes HKMU as the root 4, which Windows does not know; the
# root that stands for HKCU per user and HKLM per machine is -1.
# shellcheck disable=SC2016 # the backquotes are SQL's
msibuild "$msi" -q 'UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4'

# The texts must have come through: the shortcut's name is one of them.
name=$(msiinfo export "$msi" Shortcut | awk -F '\t' '$1 == "StartMenu" {print $3}')
[ "$name" = 'Обмен столбцов массива' ] || fail "the shortcut's name came out as \"$name\""
[ "$(msiinfo export "$msi" _ForceCodepage | sed -n 's/\t_ForceCodepage\r$//p')" = 1251 ] ||
    fail "the database is not marked with code page 1251"
if msiinfo export "$msi" Registry | tail -n +4 | awk -F '\t' '$2 != -1 {bad = 1} END {exit !bad}'; then
    fail "a registry value has a root other than HKMU"
fi
# Per user unless asked: no ALLUSERS of its own, and a summary saying that
# installing needs no elevation (bit 8 of its word count), so that Windows
# asks a teacher for no administrator's password.
if msiinfo export "$msi" Property | grep -q '^ALLUSERS\b'; then fail "the package sets ALLUSERS"; fi
word_count=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ $((word_count & 8)) -ne 0 ] || fail "the package's summary asks for elevation (word count $word_count)"
echo "$msi: $(msiinfo export "$msi" File | tail -n +4 | wc -l) files, version $version"
