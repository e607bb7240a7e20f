# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# Checks that every file of the source tree states its copyright and licence,
# with `reuse lint` (Debian package reuse). Its report names each file that
# lacks them; `reuse annotate` adds the header (see the README).
#
#   cmake -DSOURCE_DIR=<source tree> -P Reuse.cmake

find_program(REUSE reuse)
if(NOT REUSE)
    message("SKIPPED: reuse is not installed")
    return()
endif()
execute_process(COMMAND "${REUSE}" --root "${SOURCE_DIR}" lint
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "reuse lint ${SOURCE_DIR}:\n${report}")
endif()
