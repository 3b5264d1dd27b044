# The Debian package, built with `cpack -G DEB` from a build configured by
# scripts/build-deb.sh (prefix /usr, binary in games/, Debian's docs).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DRILL_PROGRAM_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Suujinomori developers")
set(CPACK_PACKAGE_CONTACT "Suujinomori developers <dev@suujinomori.jp>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "number comparison drill for young children (Japanese)")
set(CPACK_PACKAGE_DESCRIPTION
    "A game for young children who are learning numbers. Each game is ten
questions: two numbers stand on two big buttons and the child clicks the
bigger one within ten seconds. A red circle or cross marks each answer, a
stopwatch runs, and a perfect game may set a new best time.

Six number ranges, from up to five to four digits. The window is written in
Japanese hiragana.")

# The release ends the version, so that each release's package has a name
# of its own and the newer release's sorts higher.
if(DRILL_DEBIAN_RELEASE)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION}+${DRILL_DEBIAN_RELEASE})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the computed libraries: the window's fonts and Qt's Japanese strings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-monapo, fonts-ipafont-gothic, fonts-noto-cjk, qt6-translations-l10n")

include(CPack)
