# The Debian package, made from the build tree with `cpack -G DEB`: the four programs, their
# manual pages, the menu entry, the icon, the .kss file type, the sample passes, the copyright and
# the changelog under /usr, the system-wide conf.ini (a conffile) and the server's systemd unit (disabled: no maintainer script enables it). The desktop, MIME and icon databases are brought up to date by the file
# triggers that desktop-file-utils, shared-mime-info and hicolor-icon-theme hold on those folders, so
# the package needs no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tuvrak-decoder)
set(CPACK_PACKAGE_CONTACT "Tuvrak-1 Telemetry Decoder maintainers <maintainers@tuvrak.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tuvrak-1 satellite telemetry decoder")
# The long description below the summary, in lines of at most 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Opens the KISS logs (.kss) a ground station records of the small satellite
Tuvrak-1, decodes its telemetry, shows the latest values, charts one channel
over all frames and writes CSV and TLM files. It also decodes live, from a
KISS TCP server such as Direwolf or from a log that grows.
.
Includes the command-line exporter tuvrak-export, the screenshot converter
nconvert and tuvrak-server, which takes the frames a network of stations
shares (SiDS) into one archive; its systemd unit is installed disabled.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to the libraries found from the programs: the fonts the window draws with, without which
# the bold stamp label is cut, and Qt's SQL drivers for the archive (plugins, which dpkg-shlibdeps
# cannot see; Qt's SQL library only recommends one of them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, libqt6sql6-sqlite, libqt6sql6-psql")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The system-wide conf.ini is the administrator's: kept across upgrades.
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "/etc/tuvrak-decoder/conf.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
set(CPACK_STRIP_FILES ON)
include(CPack)
