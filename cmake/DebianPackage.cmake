# The Debian package, made from the build tree with `cpack -G DEB`: the three programs, the menu
# entry, the icon, the .kss file type and the sample passes under /usr. The desktop, MIME and icon
# databases are brought up to date by the file triggers that desktop-file-utils, shared-mime-info
# and hicolor-icon-theme hold on those folders, so the package needs no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tuvrak-decoder)
set(CPACK_PACKAGE_CONTACT "Tuvrak-1 Telemetry Decoder maintainers <maintainers@tuvrak.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tuvrak-1 satellite telemetry decoder")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Opens the KISS logs (.kss) a ground station records, decodes the satellite's \
telemetry, shows the latest values, charts one channel over all frames and writes \
CSV and TLM files. Includes the command-line exporter tuvrak-export and the \
screenshot converter nconvert.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
