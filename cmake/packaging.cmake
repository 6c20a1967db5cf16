# A Debian package of the installed layout, made from the build folder with
# `cpack -G DEB`, for machines that run Vidlark without building it (every
# machine of a batch spread over several). Its Depends come from the built
# binaries themselves (dpkg-shlibdeps finds the Qt 6 and FFmpeg libraries
# they link) plus the programs the tools start at run time.
set(CPACK_PACKAGE_NAME vidlark)
set(CPACK_PACKAGE_VENDOR ZOLT)
set(CPACK_PACKAGE_CONTACT "Vidlark developers <vidlark@zolt.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Convert videos for phones and the web")
set(CPACK_PACKAGE_DESCRIPTION
  "Vidlark converts a list of video files, one after another, into files that\n"
  "phones and browsers play: MP4 with H.264 and AAC, or 3GP and 3G2 for older\n"
  "mobile phones. vidlark-batch converts without a window, for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ffmpeg and ffplay are started as programs, so no library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS ffmpeg)
include(CPack)
