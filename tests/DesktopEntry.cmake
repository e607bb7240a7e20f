# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# Checks the menu entry with freedesktop.org's validator, where it is
# installed (Debian: desktop-file-utils).
#
#   cmake -DENTRY=<file.desktop> -P DesktopEntry.cmake

find_program(VALIDATOR desktop-file-validate)
if(NOT VALIDATOR)
    message("SKIPPED: desktop-file-validate is not installed")
    return()
endif()
execute_process(COMMAND "${VALIDATOR}" "${ENTRY}" RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
# Warnings leave the exit code 0; only hints may pass.
if(NOT result EQUAL 0 OR report MATCHES "(error|warning):")
    message(FATAL_ERROR "desktop-file-validate ${ENTRY}:\n${report}")
endif()
