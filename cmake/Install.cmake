# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install` puts where, and the Debian package CPack makes of it.
# Paths are relative to the install prefix: /usr/local by default, /usr in the
# package.

include(GNUInstallDirs)

install(TARGETS arrayswap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    install(FILES packaging/linux/org.example.arrayswap.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES packaging/linux/org.example.arrayswap.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(DIRECTORY resources/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
            FILES_MATCHING PATTERN arrayswap.png)
    # The example programs, where the program's Open dialog starts.
    install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/arrayswap/examples
            FILES_MATCHING PATTERN "*.pas")

    # The changelog's latest entry names the version the package carries.
    file(STRINGS packaging/linux/changelog latestEntry LIMIT_COUNT 1)
    if(NOT latestEntry MATCHES "^arrayswap \\(${PROJECT_VERSION}\\) ")
        message(FATAL_ERROR "packaging/linux/changelog begins with \"${latestEntry}\", not with version ${PROJECT_VERSION}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/linux/changelog)

    # Debian wants the changelog and the manual page compressed, without the
    # time stamp and name that would make every build's package differ.
    find_program(GZIP gzip REQUIRED)
    set(packedDocs "")
    foreach(doc IN ITEMS changelog arrayswap.1)
        set(packed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc}.gz)
        add_custom_command(OUTPUT ${packed}
            COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux/${doc} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc}
            COMMAND ${GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc}
            DEPENDS packaging/linux/${doc}
            COMMENT "Compressing ${doc}")
        list(APPEND packedDocs ${packed})
    endforeach()
    add_custom_target(packed_docs ALL DEPENDS ${packedDocs})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/arrayswap.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES packaging/linux/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/arrayswap)

    set(CPACK_GENERATOR DEB)
endif()

if(WIN32)
    include(cmake/InstallWindows.cmake)
endif()

set(CPACK_PACKAGE_NAME arrayswap)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A classroom demonstration, in Russian, of a short Pascal program that fills\na 3x5 array with random numbers, swaps its first and fifth columns and prints\nit, run one visible step at a time.")
set(ARRAYSWAP_PACKAGE_CONTACT "arrayswap maintainers <arrayswap@example.org>"
    CACHE STRING "Maintainer named in the package")
set(CPACK_PACKAGE_CONTACT "${ARRAYSWAP_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Qt and C++ libraries, found from what the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the window is laid out for: Courier New's metric twin, and Wine's
# Tahoma, which the program adds for itself alone at start-up.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-wine")
# Qt's own texts in Russian; without them they stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
