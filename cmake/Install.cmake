# Where `cmake --install` puts Kestrilon, and the Debian package CPack makes
# of the same tree (`cpack -G DEB` in a build directory, or
# scripts/package.sh).
#
#   bin/kestrilon                              the program
#   share/kestrilon/kestrilon.sh               the calling script (X, CLS, cls),
#                                              sourced from the user's shell rc file
#   share/kestrilon/MENU.DAT                   the example menu X's first run copies
#   share/man/man1/kestrilon.1.gz              the manual page
#   share/doc/kestrilon/README.md, docs/screen.png
#   share/doc/kestrilon/examples/MENU.DAT      the same, with the documentation
#   share/doc/kestrilon/copyright              the licence, machine-readable
#   share/doc/kestrilon/changelog.gz           the release history, Debian's format
#   share/bash-completion/completions/kestrilon
#   share/zsh/vendor-completions/_kestrilon    (site-functions outside /usr)
#
# Nothing goes to /etc: the calling script defines commands in the user's
# own shell, so each user sources it from ~/.bashrc or ~/.profile. An
# administrator may put a menu for every account in
# /etc/xdg/kestrilon/MENU.DAT.

include(GNUInstallDirs)

install(TARGETS kestrilon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/shell/kestrilon.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrilon)
# The example beside the calling script, where X's first run takes it from
# (an image without documentation keeps share/kestrilon), and with the
# documentation.
install(FILES ${PROJECT_SOURCE_DIR}/examples/MENU.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrilon)
install(FILES ${PROJECT_SOURCE_DIR}/examples/MENU.DAT DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The README with the picture it shows, at the same relative place.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/screen.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The licence as a distribution wants it: the copyright file in the
# machine-readable format, which holds the licence text of LICENSE.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Completion of the options, and of file names after --check. bash-completion
# looks in share/bash-completion/completions under every data directory;
# zsh's own functions for /usr are in vendor-completions, while site-functions
# is the folder it searches under /usr/local.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(kestrilon_zsh_default share/zsh/vendor-completions)
else()
  set(kestrilon_zsh_default share/zsh/site-functions)
endif()
set(KESTRILON_ZSH_COMPLETION_DIR ${kestrilon_zsh_default} CACHE STRING "Where zsh completion goes, under the prefix")
install(FILES ${PROJECT_SOURCE_DIR}/shell/completion/kestrilon.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kestrilon)
install(FILES ${PROJECT_SOURCE_DIR}/shell/completion/_kestrilon DESTINATION ${KESTRILON_ZSH_COMPLETION_DIR})

# The changelog's newest entry must be this version, or the package would
# describe another release.
set(kestrilon_changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
file(STRINGS ${kestrilon_changelog} kestrilon_changelog_top LIMIT_COUNT 1)
if(NOT kestrilon_changelog_top MATCHES "^kestrilon \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog begins \"${kestrilon_changelog_top}\", "
                      "not an entry for version ${PROJECT_VERSION}")
endif()

# The manual page and the changelog, compressed as man(1) and Debian expect
# (Debian wants changelog.gz in a native package's doc folder). gzip -n
# leaves the name and time out of the header, so the same text gives the
# same bytes. Both are made along with the program, so a build of the
# kestrilon target alone is enough for an install. Without gzip they are
# installed as they are.
find_program(KESTRILON_GZIP gzip)
function(kestrilon_install_compressed source name destination)
  if(NOT KESTRILON_GZIP)
    install(FILES ${source} DESTINATION ${destination})
    return()
  endif()
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
    COMMAND ${KESTRILON_GZIP} -9 -n -c ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(kestrilon_compress_${name} DEPENDS ${compressed})
  add_dependencies(kestrilon kestrilon_compress_${name})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
kestrilon_install_compressed(${PROJECT_SOURCE_DIR}/docs/kestrilon.1 kestrilon.1 ${CMAKE_INSTALL_MANDIR}/man1)
kestrilon_install_compressed(${kestrilon_changelog} changelog ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrilon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrilon developers")
set(CPACK_PACKAGE_CONTACT "Kestrilon developers <dev@kestrilon.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen application launcher for terminals")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrilon developers <dev@kestrilon.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description: CPack puts the summary line before it and indents
# each line by one space; the empty line becomes the " ." paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrilon paints a DOS-style 80 x 25 colour text screen and shows the
entries of a hand-written MENU.DAT as raised buttons. Pick one with the
arrow keys or by typing the start of its title and press Enter: Kestrilon
writes the entry's commands into a batch file and exits, and the calling
shell script (the X command) runs them in the current shell.

To get the X command, add this line to ~/.bashrc or ~/.profile:
[ -r /usr/share/kestrilon/kestrilon.sh ] && . /usr/share/kestrilon/kestrilon.sh
The first X copies the example menu from /usr/share/kestrilon.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound libraries are loaded with dlopen when a tone is first played, so
# the computed dependencies do not name them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpulse0 | libasound2")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# `cpack --config CPackSourceConfig.cmake` would pack the source tree: leave
# out build directories and version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/")

include(CPack)
