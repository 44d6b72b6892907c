# The Debian package: `cpack -G DEB` in the build folder makes zorvik_VERSION_ARCH.deb with both
# programs, the desktop integration, the manual pages, the examples when the source tree has
# them, and the documentation Debian asks of every package. Its dependencies are the Debian
# packages that hold the libraries the programs link (dpkg-shlibdeps).

set(ZORVIK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zorvik)
set(ZORVIK_PACKAGE_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/changelog
               ${ZORVIK_PACKAGE_CHANGELOG} @ONLY)
zorvik_gzip(${ZORVIK_PACKAGE_CHANGELOG}.gz ${ZORVIK_PACKAGE_CHANGELOG})
add_custom_target(zorvik_package_changelog ALL DEPENDS ${ZORVIK_PACKAGE_CHANGELOG}.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/copyright
        DESTINATION ${ZORVIK_DOC_DIR})
install(FILES ${ZORVIK_PACKAGE_CHANGELOG}.gz DESTINATION ${ZORVIK_DOC_DIR}
        RENAME changelog.gz)

# The example documents are installed by examples/CMakeLists.txt: the documents and their index,
# not the folder's build file.

set(CPACK_PACKAGE_NAME zorvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zorvik developers")
set(CPACK_PACKAGE_CONTACT "The Zorvik developers <zorvik@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw and explore fractals described by L-systems")
# Debian shows the description as it stands: lines of at most 80 columns, "." for an empty one.
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvik draws plane fractals described by L-systems: an atom, replacement
strings for F, X and Y, a turn angle, a start point, a heading, a scale and a
depth, expanded recursively and drawn by a turtle. The picture is moved,
zoomed, rotated and deepened by keyboard, menu, toolbar and mouse, edited in a
dialog, saved in .frc files, printed and exported as images.
.
zorvik-render draws the same pictures without a window, for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt draws its Russian buttons from these; the window works without them, in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
