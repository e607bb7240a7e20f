# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows folder that runs on a machine without Qt: the program, Qt's
# DLLs and the plugins it loads, the MinGW runtime, Qt's texts in Russian and
# a qt.conf that tells Qt to look for all of them beside the program. The
# folder is flat (the Windows preset installs the program into the prefix
# itself), so the ZIP that CPack makes of it unpacks into one folder to run.

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)

# The C++ runtime and the threads library the compiler links against.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtimePath OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtimePath}" OR NOT EXISTS "${runtimePath}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime} is")
    endif()
    install(FILES ${runtimePath} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Qt's own texts (the context menus of the text areas) in Russian: from the
# Windows Qt if it carries them, else from the build machine's Qt, whose
# version the Windows Qt is built to match.
find_file(QTBASE_RU_QM qtbase_ru.qm
          PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT QTBASE_RU_QM)
    message(FATAL_ERROR "qtbase_ru.qm not found: install qt6-translations-l10n")
endif()
install(FILES ${QTBASE_RU_QM} DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
install(FILES packaging/windows/qt.conf DESTINATION ${CMAKE_INSTALL_BINDIR})
# The example programs, in a folder beside the program, where its Open dialog
# starts.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_BINDIR}/examples
        FILES_MATCHING PATTERN "*.pas")

# Installed stripped (`cmake --install --strip`, and by CPack, which strips
# what it packs), the DLLs lose their symbols and debug information as the
# program does: Qt's and the MinGW runtime's carry some 35 MB of it, more
# than half the folder. strip writes the time it ran into a Windows
# program's header, or SOURCE_DATE_EPOCH when that is set, which makes two
# stripped copies the same.
set(strippedDlls Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll
    styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
install(CODE "set(arrayswapStrip \"${CMAKE_STRIP}\")
set(arrayswapStripped \"${strippedDlls}\")
set(arrayswapFolder \"${CMAKE_INSTALL_BINDIR}\")")
install(CODE [[
if(CMAKE_INSTALL_DO_STRIP)
    foreach(dll IN LISTS arrayswapStripped)
        execute_process(COMMAND "${arrayswapStrip}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${arrayswapFolder}/${dll}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
]])

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME arrayswap-${PROJECT_VERSION}-windows-x86_64)
