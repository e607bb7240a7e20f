#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Wine prefix in $WINEPREFIX, if there is none yet, and gives it
# the fonts Windows has, as the tests and the window check expect; leaves
# its Wine server running, for the commands that follow.
#
#   scripts/windows-prefix.sh
set -euo pipefail

: "${WINEPREFIX:?the Wine prefix to prepare}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Preparing a Wine prefix in $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
fi
# One server for all that follows; the one wineboot started may still be up.
wineserver -p 2>/dev/null || true
# Windows keeps Tahoma in C:\Windows\Fonts. Debian's Wine looks for its own
# faces beside its DLLs, where no package puts them, and would draw every
# text in a substitute: they go where Windows has them.
ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# Windows has Courier New; Wine has its metric twin, Liberation Mono, under
# fontconfig. Wine presents it under the Windows name, as the Linux build has
# fontconfig do.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /d 'Liberation Mono' /f >/dev/null
