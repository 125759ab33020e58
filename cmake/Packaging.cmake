# The Debian package (cpack -G DEB, or scripts/package.sh): everything the
# install rules put under /usr, with dependencies found from the shared
# libraries the programs link.
set(CPACK_PACKAGE_NAME tracklore)
set(CPACK_PACKAGE_VENDOR "Tracklore")
set(CPACK_PACKAGE_CONTACT "Tracklore developers <tracklore@tracklore.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tracklore.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a music collection into song lists and playlists")
set(CPACK_PACKAGE_DESCRIPTION
  "Tracklore reads audio files (MP3, FLAC, Ogg Vorbis, Opus, AAC, WAV, WMA\n\
and more), folder trees, M3U and PLS playlists and its own catalogues, and\n\
writes documents from templates: song lists, HTML pages, CSV files and\n\
playlists. It runs with a window or from a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A revision below Debian's own "-1": the project builds this package, not
# Debian, and a package Debian makes of the same version replaces it (as
# "-0ubuntu1" does for packages that Debian does not have).
set(CPACK_DEBIAN_PACKAGE_RELEASE 0tracklore1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open shows generated documents and opens folders.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
