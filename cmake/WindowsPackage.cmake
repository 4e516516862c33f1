# The Windows release: `cpack -G ZIP` in a cross build directory makes
# kestrilon-VERSION-windows-x86_64.zip, one folder holding
#
#   kestrilon.exe   the program, linked statically (no DLLs)
#   X.BAT           the calling script for cmd.exe
#   MENU.DAT        the Windows example menu (cmd commands), copied to
#                   %KESTRILON_HOME% by X.BAT's first run
#   README.md       the manual, with a section on installing on Windows
#   LICENSE
#
# Unpack it anywhere and add the folder to PATH; X.BAT finds kestrilon.exe
# and MENU.DAT beside itself.
install(TARGETS kestrilon RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/shell/X.BAT ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/windows/MENU.DAT DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrilon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrilon developers")
set(CPACK_PACKAGE_FILE_NAME kestrilon-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
