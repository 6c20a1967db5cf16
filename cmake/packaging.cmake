# A Debian package of the installed layout, made from the build folder with
# `cpack -G DEB`, for machines that run Vidlark without building it (every
# machine of a batch spread over several). Its Depends come from the built
# binaries themselves (dpkg-shlibdeps finds the Qt 6 and FFmpeg libraries
# they link) plus the programs the tools start at run time.
set(VIDLARK_PACKAGE_MAINTAINER "ZOLT <zolt@users.noreply.github.com>"
  CACHE STRING "Maintainer field of the Debian package: name <address>")
set(CPACK_PACKAGE_NAME vidlark)
set(CPACK_PACKAGE_VENDOR ZOLT)
set(CPACK_PACKAGE_CONTACT "${VIDLARK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VIDLARK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Convert videos for phones and the web")
# One string: CMake would join several with ";", and dpkg shows that.
set(CPACK_PACKAGE_DESCRIPTION
  "Vidlark converts a list of video files, one after another, into files that
phones and browsers play: MP4 with H.264 and AAC, or 3GP and 3G2 for older
mobile phones. vidlark-batch converts without a window, for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ffmpeg and ffplay are started as programs, so no library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS ffmpeg)
# Debugging symbols stay in the build folder: they are most of the size.
set(CPACK_STRIP_FILES ON)
# What Debian asks of every package: the terms in
# /usr/share/doc/<package>/copyright, the changes in changelog.gz beside it,
# manual pages compressed.
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
string(TIMESTAMP VIDLARK_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian-changelog.in
  ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian-staging.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/debian-staging.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/packaging/debian-staging.cmake)
include(CPack)
