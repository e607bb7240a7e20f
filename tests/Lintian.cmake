# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# Makes the Debian package from the build and checks it with lintian, where
# it is installed (scripts/bootstrap.sh test installs it): no error and no
# warning may remain.
#
#   cmake -DBUILD_DIR=<build> -DOUT_DIR=<empty dir to fill> -P Lintian.cmake

find_program(LINTIAN lintian)
if(NOT LINTIAN)
    message("SKIPPED: lintian is not installed")
    return()
endif()

file(REMOVE_RECURSE "${OUT_DIR}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${OUT_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB packages "${OUT_DIR}/*.deb")
if(NOT result EQUAL 0 OR NOT packages)
    message(FATAL_ERROR "cpack made no package:\n${log}")
endif()

# --no-tag-display-limit: every instance of a tag, so a failure shows all
# the files concerned.
execute_process(COMMAND "${LINTIAN}" --fail-on warning --no-tag-display-limit ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian ${packages}:\n${report}")
endif()
message(STATUS "lintian: ${packages} passes${report}")
