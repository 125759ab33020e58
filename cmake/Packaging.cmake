# The Debian package (cpack -G DEB, or scripts/package.sh): everything the
# install rules put under /usr, with dependencies found from the shared
# libraries the programs link.
set(CPACK_PACKAGE_NAME tracklore)
set(CPACK_PACKAGE_VENDOR "Tracklore")
set(CPACK_PACKAGE_CONTACT "Tracklore developers <tracklore@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a music collection into song lists and playlists")
set(CPACK_PACKAGE_DESCRIPTION
  "Tracklore reads MPEG audio files, folder trees, M3U and PLS playlists and\n\
its own catalogues, and writes documents from templates: song lists, HTML\n\
pages, CSV files, playlists and catalogues. It runs with a window or from a\n\
terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open shows generated documents and opens folders.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
