# `cpack -G DEB` in the build folder makes a Debian package of what
# `cmake --install` installs, under /usr. Its dependencies are the shared
# libraries that dpkg-shlibdeps finds the program linked with, plus Qt's
# platform plugins, which Qt loads at run time and no linker sees.
# cpack packages what was built (build the program first) instead of building
# everything, tests and benchmarks included, on its own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(WRENPAD_PACKAGE_MAINTAINER "Wrenpad developers <wrenpad@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME wrenpad)
set(CPACK_PACKAGE_VENDOR "Wrenpad developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small sticky notes on the desktop, kept in the tray")
# Lines of at most 80 characters: the package tools show them as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Wrenpad puts small notes on the desktop. Every note is a borderless window"
  "with its own colour, font and translucency. The program lives in the"
  "notification area, whose menu makes new notes, shows and hides them all,"
  "brings back deleted ones and locks them. Pointing at a note brings up tools"
  "that delete it, recolour it, make a new note beside it or lock it; a"
  "double-click edits it.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WRENPAD_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package: its copyright, and a changelog in Debian's
# form. The changelog's date is that of the configuration (SOURCE_DATE_EPOCH,
# when set, makes it reproducible).
string(TIMESTAMP WRENPAD_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(data/debian/changelog.in debian/changelog @ONLY)
add_custom_command(OUTPUT debian/changelog.gz
  COMMAND gzip -9nc debian/changelog > debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(wrenpad_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_dependencies(wrenpad wrenpad_changelog)
install(FILES data/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
