# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# Installs the build into a fresh prefix and checks what lands there: the
# program, its menu entry and AppStream metadata, an icon of every size in the
# hicolor theme, the manual page, the copyright and changelog, the example
# programs (every .pas file of the source's examples folder, unchanged), and
# nothing else: in particular nothing in a system font folder.
#
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DPREFIX=<empty dir to fill> -P InstallTree.cmake

file(REMOVE_RECURSE "${PREFIX}")
set(ENV{DESTDIR} "")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(failures "")
macro(fail text)
    string(APPEND failures "  ${text}\n")
endmacro()

set(iconSizes 16 24 32 48 64 128 256)
set(expected bin/arrayswap share/applications/org.example.arrayswap.desktop
    share/metainfo/org.example.arrayswap.metainfo.xml share/man/man1/arrayswap.1.gz
    share/doc/arrayswap/copyright share/doc/arrayswap/changelog.gz)
foreach(size IN LISTS iconSizes)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/arrayswap.png)
endforeach()
file(GLOB examples RELATIVE "${SOURCE_DIR}/examples" "${SOURCE_DIR}/examples/*.pas")
if(NOT examples)
    fail("no example programs in ${SOURCE_DIR}/examples")
endif()
foreach(example IN LISTS examples)
    list(APPEND expected share/arrayswap/examples/${example})
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n    " shown "${installed}")
    fail("installed files differ from the expected ones; installed:\n    ${shown}")
endif()

execute_process(COMMAND test -x "${PREFIX}/bin/arrayswap" RESULT_VARIABLE notExecutable)
if(notExecutable)
    fail("bin/arrayswap is not executable")
endif()

# The menu entry starts the installed program and shows the installed icon.
file(STRINGS "${PREFIX}/share/applications/org.example.arrayswap.desktop" entry ENCODING UTF-8)
foreach(line IN ITEMS "Exec=arrayswap %f" "Icon=arrayswap" "Type=Application" "Name=Обмен столбцов массива"
                     "Exec=env QT_SCALE_FACTOR=1.5 arrayswap %f" "Exec=env QT_SCALE_FACTOR=2 arrayswap %f")
    if(NOT line IN_LIST entry)
        fail("the menu entry lacks the line ${line}")
    endif()
endforeach()
# "Open with" offers the program for Pascal files.
set(mimeTypes "${entry}")
list(FILTER mimeTypes INCLUDE REGEX "^MimeType=")
if(NOT mimeTypes MATCHES "(=|;)text/x-pascal(;|$)")
    fail("the menu entry does not open Pascal programs: ${mimeTypes}")
endif()
list(FILTER entry INCLUDE REGEX "^Categories=")
if(NOT entry MATCHES "(=|;)Education;")
    fail("the menu entry is not in the Education category: ${entry}")
endif()

# Each icon is drawn at the size of the directory it sits in: the width and
# height of a PNG are the first two big-endian words of its IHDR chunk.
foreach(size IN LISTS iconSizes)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/arrayswap.png")
    if(NOT EXISTS "${icon}")
        continue()
    endif()
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        fail("${size}x${size}/apps/arrayswap.png is a ${width}x${height} picture (signature ${signature})")
    endif()
endforeach()

# The manual page and the changelog are gzip files that carry no time stamp,
# so that every build of a version gives the same package.
foreach(packed IN ITEMS share/man/man1/arrayswap.1.gz share/doc/arrayswap/changelog.gz)
    if(NOT EXISTS "${PREFIX}/${packed}")
        continue()
    endif()
    file(READ "${PREFIX}/${packed}" header LIMIT 8 HEX)
    if(NOT header MATCHES "^1f8b0800" OR NOT header MATCHES "00000000$")
        fail("${packed} is not gzip data without a time stamp: ${header}")
    endif()
endforeach()

# The examples arrive byte for byte as written: the window reads their
# encoding and their first comment, the task line, from these bytes.
foreach(example IN LISTS examples)
    set(installedExample "${PREFIX}/share/arrayswap/examples/${example}")
    if(EXISTS "${installedExample}")
        file(SHA256 "${installedExample}" installedHash)
        file(SHA256 "${SOURCE_DIR}/examples/${example}" sourceHash)
        if(NOT installedHash STREQUAL sourceHash)
            fail("share/arrayswap/examples/${example} differs from examples/${example}")
        endif()
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "install tree under ${PREFIX}:\n${failures}")
endif()
