# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks the built program for the hardening that distributions give their
# packages: a position-independent executable, relocations made read-only
# and bound at start (full RELRO), a stack that cannot execute, the stack
# protector, and fortified C library calls.
#
#   cmake -DPROGRAM=<executable> -DBUILD_DIR=<build tree> -DSOURCE_DIR=<source tree> -P Hardening.cmake

find_program(READELF NAMES readelf REQUIRED)

function(read_elf what)
    execute_process(COMMAND ${READELF} -W ${ARGN} ${PROGRAM} OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "readelf ${ARGN} could not read ${PROGRAM}")
    endif()
    set(${what} "${text}" PARENT_SCOPE)
endfunction()

set(missing "")

read_elf(header -h)
read_elf(dynamic -d)
if(NOT header MATCHES "Type: +DYN" OR NOT dynamic MATCHES "FLAGS_1[^\n]*PIE")
    list(APPEND missing "not a position-independent executable")
endif()

read_elf(segments -l)
if(NOT segments MATCHES "GNU_RELRO")
    list(APPEND missing "no read-only relocations (RELRO)")
endif()
if(NOT dynamic MATCHES "\\(BIND_NOW\\)" AND NOT dynamic MATCHES "FLAGS_1[^\n]*NOW")
    list(APPEND missing "relocations bound lazily, not at start (RELRO only partial)")
endif()
string(REGEX MATCH "GNU_STACK[^\n]*" stack "${segments}")
if(NOT stack OR stack MATCHES "RWE")
    list(APPEND missing "an executable stack")
endif()

read_elf(symbols --dyn-syms)
if(NOT symbols MATCHES "__stack_chk_fail")
    list(APPEND missing "no stack protector")
endif()

# Fortification is decided when compiling, and whether a fortified call ends
# up in the binary depends on what the code happens to call; so the compile
# commands of the program's own sources are checked for it instead.
file(READ ${BUILD_DIR}/compile_commands.json database)
string(JSON entries LENGTH "${database}")
set(checked 0)
math(EXPR last "${entries} - 1")
foreach(index RANGE ${last})
    string(JSON file GET "${database}" ${index} file)
    string(FIND "${file}" "${SOURCE_DIR}/src/" at)
    if(NOT at EQUAL 0)
        continue()
    endif()
    string(JSON command GET "${database}" ${index} command)
    math(EXPR checked "${checked} + 1")
    if(NOT command MATCHES "-D_FORTIFY_SOURCE=[23]" OR NOT command MATCHES " -O[123s] ")
        list(APPEND missing "${file} compiled without _FORTIFY_SOURCE and optimisation")
    endif()
    if(NOT command MATCHES "-fstack-protector-strong")
        list(APPEND missing "${file} compiled without -fstack-protector-strong")
    endif()
endforeach()
if(checked EQUAL 0)
    list(APPEND missing "no compile commands for the program's sources")
endif()

if(missing)
    list(JOIN missing "\n  " report)
    message(FATAL_ERROR "${PROGRAM} lacks hardening:\n  ${report}")
endif()
message(STATUS "${PROGRAM}: PIE, full RELRO, non-executable stack, stack protector, fortified")
