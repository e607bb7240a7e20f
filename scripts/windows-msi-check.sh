#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Windows installer silently under Wine, as a teacher would for
# herself and then as an administrator would for all users, each in a fresh
# Wine prefix with Wine's menu builder off (nothing reaches this machine's
# menus), and checks what the user sees: the files, the Start-menu shortcut,
# "Open with" for .pas files, the entry in "Programs and Features"; that the
# installed program shows its window and takes a .pas file from its command
# line, one of the examples installed beside it too; that a newer package
# replaces an older one and an older one does not install over it; and that
# uninstalling leaves no file and no registry value behind. Keeps
# screenshots beside the package.
#
#   scripts/windows-msi-check.sh PACKAGE.msi FOLDER
#
# FOLDER is the installed folder the package was made from. The window
# checks need an X display in $DISPLAY.
set -euo pipefail

msi=$(realpath "$1")
folder=$(realpath "$2")
scripts=$(cd "$(dirname "$0")" && pwd)
shots=$(dirname "$msi")
menu_name='Обмен столбцов массива'
fail() {
    echo "windows-msi-check: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/arrayswap-msi.XXXXXX")
program=
cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# No Qt of this machine on Wine's path: the installed folder must do. The
# prefixes are this script's own, whichever its caller uses.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM WINEPREFIX
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="

property() { msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name {print $2}'; }
version=$(property "$msi" ProductVersion)
product=$(property "$msi" ProductCode)
# The product's key under Installer\Products: the code with each group's
# hex digits reversed, and the last two groups' pairs swapped.
packed=$(sed -E 's/[{}-]//g; s/^(.{8})(.{4})(.{4})(.*)$/\1 \2 \3 \4/' <<<"$product" |
    { read -r a b c d; printf '%s%s%s%s' "$(rev <<<"$a")" "$(rev <<<"$b")" "$(rev <<<"$c")" "$(sed -E 's/(.)(.)/\2\1/g' <<<"$d")"; })

# An older package of the same folder, to upgrade from.
older_version=0.9.0
older=$work/arrayswap-$older_version-windows-x86_64.msi
"$scripts/windows-msi.sh" "$folder" "$older_version" "$older" >/dev/null
older_product=$(property "$older" ProductCode)

# A fresh prefix of its own, with the fonts Windows has.
new_prefix() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    fi
    export WINEPREFIX=$work/wine-$1
    "$scripts/windows-prefix.sh" >/dev/null
    # Wine links the user's Desktop, Documents and the like to the Linux
    # home: here they are folders of the prefix, out of which nothing goes.
    local link
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
    done
}

# A folder's Windows path in the prefix, and the same folder on Linux.
win_env() { wine cmd /c echo "%$1%" | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null; }

# A string value of a key ("@" for the key's own value); fails when either is
# missing. Exported, since `reg query` prints Russian as question marks.
reg_value() {
    local file=$work/value.reg
    wine reg export "$1" "$file" /y >/dev/null 2>&1 || return 1
    local key=${1/#HKCU\\/HKEY_CURRENT_USER\\}
    key=${key/#HKLM\\/HKEY_LOCAL_MACHINE\\}
    local start='@='
    [ "$2" = @ ] || start="\"$2\"="
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' |
        SECTION="[$key]" START=$start awk '
            /^\[/ { inside = tolower($0) == tolower(ENVIRON["SECTION"]); next }
            inside && index($0, ENVIRON["START"]) == 1 {
                print substr($0, length(ENVIRON["START"]) + 1); found = 1; exit
            }
            END { exit !found }' |
        sed -e 's/^"//' -e 's/"$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g'
}
reg_exists() { wine reg query "$1" >/dev/null 2>&1; }
expect_value() { # KEY NAME EXPECTED
    local value
    value=$(reg_value "$1" "$2") || fail "no value ${2/#@/(default)} in $1"
    [ "$value" = "$3" ] || fail "$1 ${2/#@/(default)} is \"$value\", not \"$3\""
}

# Every file and folder of the C: drive and every registry key and value,
# one a line, to tell what an installation and its removal left behind.
snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 -printf '%y %p\n')
    local hive
    for hive in HKCU HKLM; do
        wine reg export "$hive" "$work/hive.reg" /y >/dev/null
        iconv -f UTF-16 -t UTF-8 "$work/hive.reg" | tr -d '\r' |
            awk '/^\[/ {key = $0; print key; next} NF {print key " " $0}'
    done
}
# What Wine itself writes as programs run, whatever they install: temporary
# files, the network cards, the services' counter and the devices (the
# display among them); and all of Wine's own branch, Software\Wine of
# either hive (such as the mouse settings it keeps under Temporary System
# Parameters while a window is open): Wine's settings and state, where a
# package made for Windows, which has no such key, writes nothing.
# shellcheck disable=SC1003 # backslashes of registry keys, in regular expressions
wine_noise='^[dfl] \./(windows/temp|users/[^/]+/(AppData/Local/)?Temp)(/|$)|\\NetworkCards\\|\\Control\\ServiceCurrent\]|\\Control\\(Class|DeviceClasses|Video)\\|^\[HKEY_(CURRENT_USER|LOCAL_MACHINE)\\Software\\(Wow6432Node\\)?Wine[]\\]'
# The empty folders and keys Windows Installer keeps for its own records and
# the folder of per-user programs, which Windows has from the first one: no
# file and no value in them.
# shellcheck disable=SC1003
installer_records='^d \./(windows/Installer|users/[^/]+/AppData/Roaming/Microsoft/Installer|users/[^/]+/AppData/Local/Programs)$|^\[HKEY_(CURRENT_USER\\Software\\Microsoft|LOCAL_MACHINE\\Software\\Classes|LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion)\\Installer(\\[^]]*)?\]$'
expect_clean() { # BEFORE: nothing added since that snapshot
    snapshot | sort >"$work/after"
    local added
    added=$(comm -13 "$1" "$work/after" | grep -Ev "$wine_noise" | grep -Ev "$installer_records" || true)
    [ -z "$added" ] || fail "left behind after uninstalling:
$added"
}

# Starts the installed program with a file, as "Open with" does by the
# command registered for it: the window names the file once it has opened
# it. Closing the window ends the program.
open_file() { # PROGRAM FILE (Windows paths) SCREENSHOT
    local title=${2##*\\}
    title=${title%.*}
    (cd / && exec wine "$1" "$2") &
    program=$!
    local window='' caption candidate deadline=$((SECONDS + 120))
    while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ]; do
        for candidate in $(xdotool search --onlyvisible --classname '^arrayswap\.exe$' 2>/dev/null); do
            case "$(xdotool getwindowname "$candidate")" in *"$title"*) window=$candidate ;; esac
        done
        [ -n "$window" ] || sleep 1
    done
    if [ -z "$window" ]; then
        for candidate in $(xdotool search --onlyvisible --classname '^arrayswap\.exe$'); do
            echo "the program shows \"$(xdotool getwindowname "$candidate")\"" >&2
        done
        fail "no window of the program names \"$title\": it did not open \"$2\" from its command line"
    fi
    sleep 2
    caption=$(xdotool getwindowname "$window")
    import -window "$window" "$3"
    echo "opened \"$2\": the window \"$caption\" (screenshot $3)"
    # (xdotool complains about the focus on a display without a window manager.)
    xdotool key --window "$window" alt+F4 2>/dev/null
    for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$program" 2>/dev/null && fail "the program still runs after its window was closed"
    wait "$program" || fail "the program ended with status $?"
    program=
}

# Checks an installation: MODE is "per user" or "per machine".
check_installed() {
    local mode=$1 installed menu hive products_key
    if [ "$mode" = "per user" ]; then
        installed="$(win_env LOCALAPPDATA)\\Programs\\arrayswap"
        menu="$(win_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs"
        hive=HKCU
        products_key='HKCU\Software\Microsoft\Installer\Products'
    else
        installed="$(win_env ProgramW6432)\\arrayswap"
        menu="$(win_env ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs"
        hive=HKLM
        products_key='HKLM\Software\Classes\Installer\Products'
    fi
    local installed_unix
    installed_unix=$(unix_path "$installed")
    local exe="$installed\\arrayswap.exe"

    # The files, the same as the folder's, and nothing more.
    diff <(cd "$folder" && find . -type f | sort) <(cd "$installed_unix" && find . -type f | sort) >&2 ||
        fail "$installed holds other files than $folder (< only in the folder, > only installed)"
    while IFS= read -r -d '' file; do
        cmp -s "$folder/$file" "$installed_unix/$file" || fail "$installed\\$file differs from $folder/$file"
    done < <(cd "$folder" && find . -type f -printf '%P\0')
    echo "$mode: $(find "$installed_unix" -type f | wc -l) files in $installed"

    # The shortcut: the program itself (so its icon), started in its folder.
    local link
    link="$(unix_path "$menu")/$menu_name.lnk"
    if [ "$mode" = "per machine" ] && [ ! -f "$link" ]; then
        # Windows sets ProgramMenuFolder to the all users' Start menu when
        # ALLUSERS is 1; Wine leaves it the installing user's.
        menu="$(win_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs"
        link="$(unix_path "$menu")/$menu_name.lnk"
        echo "$mode: (Wine puts a per-machine shortcut in the installing user's Start menu)"
    fi
    [ -f "$link" ] || fail "no shortcut \"$menu_name\" in $menu"
    grep -qaF "$exe" "$link" || fail "the shortcut $link does not start $exe"
    wrestool -l --type=14 "$(unix_path "$exe")" | grep -q . || fail "$exe has no icon for the shortcut to show"
    echo "$mode: shortcut \"$menu\\$menu_name.lnk\" to $exe"

    # "Open with" for .pas, and .pas left to its own program, or to none.
    local classes="$hive\\Software\\Classes"
    expect_value "$classes\\.pas\\OpenWithProgids" arrayswap.pas ''
    expect_value "$classes\\arrayswap.pas\\shell\\open\\command" @ "\"$exe\" \"%1\""
    local owner
    owner=$(reg_value 'HKCU\Software\Classes\.pas' @ || reg_value 'HKLM\Software\Classes\.pas' @ || true)
    [ "$owner" = "$pas_owner" ] || fail ".pas belongs to \"$owner\" after installing, not to \"$pas_owner\""
    echo "$mode: \"Open with\" for .pas, which still belongs to \"${pas_owner:-no program}\""

    # Programs and Features. Windows keeps a per-user product's entry under
    # HKCU; Wine keeps every entry under HKLM.
    local entry="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
    if ! reg_exists "$entry"; then
        entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
    fi
    expect_value "$entry" DisplayName "$menu_name"
    expect_value "$entry" DisplayVersion "$version"
    expect_value "$entry" Publisher 'The arrayswap authors'
    expect_value "$entry" HelpLink 'https://example.org/arrayswap'
    expect_value "$entry" InstallLocation "$installed\\"
    local icon
    icon=$(reg_value "$products_key\\$packed" ProductIcon) || fail "the product has no icon in $products_key"
    [ -f "$(unix_path "$icon")" ] || fail "the product's icon $icon is missing"
    echo "$mode: \"Programs and Features\": $entry, icon $icon"

    # The program shows its window.
    "$scripts/windows-window.sh" "$(unix_path "$exe")" "$shots/msi-window-${mode// /-}.png"

    # A .pas file opened with it, as Explorer's "Open with" starts it.
    local documents pas
    documents=$(unix_path "$(win_env USERPROFILE)\\Documents")
    case "$(realpath "$documents")" in "$(realpath "$WINEPREFIX")"/*) ;; *) fail "$documents is outside the prefix" ;; esac
    pas="$documents/Обмен строк.pas"
    cat >"$pas" <<'PASCAL'
program SwapRows;
var
  a: array[1..2, 1..3] of integer;
  i, j, t: integer;
begin
  for i := 1 to 2 do
    for j := 1 to 3 do
      a[i, j] := i * 10 + j;
  for j := 1 to 3 do
  begin
    t := a[1, j];
    a[1, j] := a[2, j];
    a[2, j] := t
  end;
  for i := 1 to 2 do
  begin
    for j := 1 to 3 do
      write(a[i, j]:4);
    writeln
  end
end.
PASCAL
    open_file "$exe" "$(winepath -w "$pas")" "$shots/msi-open-${mode// /-}.png"
    rm -f "$pas"

    # The examples that come with it, in the folder beside it where its Open
    # dialog starts: one of them opened the same way.
    local examples example
    examples=$(find "$installed_unix/examples" -maxdepth 1 -type f -name '*.pas' -printf '%P\n' 2>/dev/null | sort)
    [ -n "$examples" ] || fail "no example programs in $installed\\examples"
    printf '%s: %d example programs in %s\n' "$mode" "$(wc -l <<<"$examples")" "$installed\\examples"
    example=$(head -n 1 <<<"$examples")
    open_file "$exe" "$installed\\examples\\$example" "$shots/msi-example-${mode// /-}.png"
}

# Uninstalls, and checks that what the installation added is gone.
uninstall() { # PACKAGE MODE BEFORE
    wine msiexec /x "$1" /qn || fail "uninstalling $(basename "$1") failed ($?)"
    expect_clean "$3"
    echo "$2: uninstalled, nothing left behind"
}

install() { # PACKAGE [PROPERTY=VALUE...]
    local package=$1
    shift
    wine msiexec /i "$package" /qn "$@" || fail "installing $(basename "$package") $* failed ($?)"
}

echo "== Per user (ALLUSERS empty), in a fresh prefix"
new_prefix user
pas_owner=
snapshot | sort >"$work/before"
install "$msi"
check_installed "per user"
uninstall "$msi" "per user" "$work/before"

echo "== Upgrade from $older_version to $version, per user"
install "$older"
reg_exists "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$older_product" ||
    reg_exists "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$older_product" ||
    fail "$older_version is not registered after installing it"
install "$msi"
# One product left: the newer one, with the newer files.
for code in "$older_product" "$product"; do
    if reg_exists "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code" ||
        reg_exists "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"; then
        echo "registered: $code"
    fi
done | sort >"$work/registered"
[ "$(cat "$work/registered")" = "registered: $product" ] ||
    fail "after the upgrade, these are registered: $(tr '\n' ' ' <"$work/registered") (newer $product, older $older_product)"
# An older package does not install over a newer one.
if wine msiexec /i "$older" /qn; then fail "$older_version installed over $version"; fi
echo "upgrade: $older_version replaced by $version; $older_version refused over $version"
uninstall "$msi" "upgrade" "$work/before"

echo "== Per machine (ALLUSERS=1), in a fresh prefix, .pas owned by another program"
new_prefix machine
pas_owner=Lazarus.pas
wine reg add 'HKLM\Software\Classes\.pas' /ve /d "$pas_owner" /f >/dev/null
snapshot | sort >"$work/before"
install "$msi" ALLUSERS=1
check_installed "per machine"
uninstall "$msi" "per machine" "$work/before"
expect_value 'HKLM\Software\Classes\.pas' @ "$pas_owner"
