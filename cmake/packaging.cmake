# A Debian package made from the install rules; its dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME settings-ini-editor)
set(CPACK_PACKAGE_VENDOR "The Settings.ini Editor developers")
set(CPACK_PACKAGE_CONTACT "Settings.ini Editor maintainers <maintainers@users.noreply.c-seed-49ca9554.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "edits the five values of the tank game's settings.ini")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Settings.ini Editor opens the tank game's binary settings file, shows its five values\n"
       "in plain boxes and writes back exactly those bytes and nothing else.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
