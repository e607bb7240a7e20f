# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# Checks the AppStream metadata with appstreamcli (Debian package appstream),
# offline, and that it names the menu entry that is installed beside it.
#
#   cmake -DMETAINFO=<file.metainfo.xml> -DENTRY=<file.desktop> -P AppStream.cmake

find_program(APPSTREAMCLI appstreamcli)
if(NOT APPSTREAMCLI)
    message("SKIPPED: appstreamcli is not installed")
    return()
endif()
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --pedantic "${METAINFO}"
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate ${METAINFO}:\n${report}")
endif()

# The component's id is the menu entry's file name, which the program also
# gives Qt as its desktop file name.
get_filename_component(entryName "${ENTRY}" NAME)
file(READ "${METAINFO}" metainfo)
string(REGEX REPLACE "\\.desktop$" "" id "${entryName}")
if(NOT metainfo MATCHES "<id>${id}</id>" OR NOT metainfo MATCHES "<launchable type=\"desktop-id\">${entryName}</launchable>")
    message(FATAL_ERROR "${METAINFO} does not name the menu entry ${entryName} as its id and launchable")
endif()
