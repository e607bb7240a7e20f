# What `cmake --install` puts where, and the Debian package CPack makes of it.
# Paths are relative to the install prefix: /usr/local by default, /usr in the
# package.

include(GNUInstallDirs)

install(TARGETS arrayswap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    install(FILES packaging/linux/arrayswap.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(DIRECTORY resources/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
            FILES_MATCHING PATTERN arrayswap.png)

    # The window is laid out for Tahoma, and Wine keeps its Tahoma where
    # fontconfig does not look. A link in a directory fontconfig already scans
    # shows it that one file (the regular face only: Wine's bold is hardly
    # heavier, and Qt's emboldened regular is closer to Tahoma Bold). It needs
    # no configuration file, and the fonts directory's own trigger refreshes
    # fontconfig's cache when the package comes or goes. Without fonts-wine
    # the link dangles and fontconfig passes over it.
    set(tahomaLink ${CMAKE_CURRENT_BINARY_DIR}/fonts/tahoma.ttf)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fonts)
    file(CREATE_LINK /usr/share/wine/fonts/tahoma.ttf ${tahomaLink} SYMBOLIC)
    install(FILES ${tahomaLink} DESTINATION ${CMAKE_INSTALL_DATADIR}/fonts/truetype/arrayswap)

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
# The fonts the window is laid out for (Courier New's metric twin and Tahoma).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-wine")
# Qt's own texts in Russian; without them they stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
