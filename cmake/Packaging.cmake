# The Debian package (cpack -G DEB): its run-time libraries are found by dpkg-shlibdeps; the
# optional programs the viewers and tools use when they are present are recommended or suggested.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VENDOR "Kelvora developers")
set(CPACK_PACKAGE_CONTACT "Kelvora developers <developers@kelvora.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kelvora.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop knowledge base of folders and rich-text notes")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The summary above is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kelvora keeps a tree of folders and rich-text notes in one .kvr file, each\n\
note with folders of attached files. A file can be encrypted with a password,\n\
searched, printed and exported. The package also holds kvrtool, which works on\n\
the same files from the command line.")
# Libraries found by dpkg-shlibdeps are added to these; Qt's platform plugins are loaded at run
# time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-image-formats-plugins, qt6-translations-l10n, hunspell-en-us | hunspell-dictionary, shared-mime-info, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer, libreoffice-calc, fp-utils, mythes-en-us | mythes-thesaurus")
include(CPack)
