# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs clang-tidy with the checked-in .clang-tidy over the program's sources
# (src/*.cpp and every layer's folder under src, and through them their
# headers); any
# warning fails, since the configuration makes every warning an error.
#
#   cmake -DBUILD_DIR=<build tree with compile_commands.json> -P ClangTidy.cmake

find_program(CLANG_TIDY NAMES clang-tidy clang-tidy-16 clang-tidy-15 clang-tidy-14)
find_program(RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-16 run-clang-tidy-15 run-clang-tidy-14)
if(NOT CLANG_TIDY OR NOT RUN_CLANG_TIDY)
    message(FATAL_ERROR "clang-tidy is not installed; scripts/bootstrap.sh test installs it")
endif()

set(database ${BUILD_DIR}/compile_commands.json)
if(NOT EXISTS ${database})
    message(FATAL_ERROR "${database} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS ON")
endif()

# The files in src and its layers' folders: the build tree's generated sources and
# the tests are not the program's to answer for.
set(sources "/src/((pascal|platform|lesson|ownprogram|window)/)?[^/]+\\.cpp$")
file(READ ${database} commands)
if(NOT commands MATCHES "/src/((pascal|platform|lesson|ownprogram|window)/)?[^/\"]+\\.cpp\"")
    message(FATAL_ERROR "${database} names none of the program's sources")
endif()

cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(
    COMMAND ${RUN_CLANG_TIDY} -clang-tidy-binary ${CLANG_TIDY} -p ${BUILD_DIR} -j ${jobs} -quiet ${sources}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-tidy found problems in the program's sources (see above)")
endif()
