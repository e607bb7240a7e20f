# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# `arrayswap --help`, `-h` and `--version` answer on standard output and end
# with status 0, on a machine with no display at all (a window system that
# does not exist: the program would fail if it started its window), and the
# manual page names the same options and the same version.
#   cmake -DPROGRAM=... -DVERSION=... -DMANUAL=... -P CommandLine.cmake

set(ENV{QT_QPA_PLATFORM} "no-such-window-system")
foreach(option --help -h --version)
    execute_process(COMMAND ${PROGRAM} ${option}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arrayswap ${option} ended with ${status}: ${err}")
    endif()
    if(NOT err STREQUAL "")
        message(FATAL_ERROR "arrayswap ${option} wrote to standard error: ${err}")
    endif()
    if(option STREQUAL "--version")
        if(NOT out STREQUAL "arrayswap ${VERSION}\n")
            message(FATAL_ERROR "arrayswap --version said \"${out}\"")
        endif()
    else()
        foreach(expected "Usage: arrayswap [FILE]" "-h, --help" "--version" "arrayswap(1)")
            string(FIND "${out}" "${expected}" at)
            if(at EQUAL -1)
                message(FATAL_ERROR "arrayswap ${option} does not say \"${expected}\":\n${out}")
            endif()
        endforeach()
    endif()
endforeach()

file(READ ${MANUAL} manual)
foreach(expected [[.BR \-h ", " \-\-help]] [[.B \-\-version]] "\"arrayswap ${VERSION}\"")
    string(FIND "${manual}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the manual page does not say ${expected}")
    endif()
endforeach()
