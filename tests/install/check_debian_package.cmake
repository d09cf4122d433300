# Builds the Debian package into a fresh folder, checks its files and control fields and has lintian
# check it, without installing it.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT}" --config "${BUILD_DIR}/CPackConfig.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${output}")
endif()
set(deb "${OUT}/tuvrak-decoder_${VERSION}_amd64.deb")
if(NOT EXISTS "${deb}")
  message(FATAL_ERROR "no ${deb}")
endif()

execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents COMMAND_ERROR_IS_FATAL ANY)
foreach(file IN ITEMS
        ./usr/bin/tuvrak-decoder ./usr/bin/tuvrak-export ./usr/bin/tuvrak-server ./usr/bin/nconvert
        ./usr/share/applications/tuvrak-decoder.desktop
        ./usr/share/icons/hicolor/scalable/apps/tuvrak-decoder.svg
        ./usr/share/mime/packages/tuvrak-kss.xml
        ./usr/share/man/man1/tuvrak-decoder.1.gz ./usr/share/man/man1/tuvrak-export.1.gz
        ./usr/share/man/man1/nconvert.1.gz ./usr/share/man/man1/tuvrak-server.1.gz
        ./usr/lib/systemd/system/tuvrak-server.service
        ./usr/share/doc/tuvrak-decoder/copyright ./usr/share/doc/tuvrak-decoder/changelog.gz
        ./usr/share/tuvrak-decoder/samples/north/2015-08-19_0948.kss
        ./usr/share/tuvrak-decoder/samples/south/2015-08-19_1123.kss
        ./etc/tuvrak-decoder/conf.ini)
  if(NOT contents MATCHES " ${file}\n")
    message(FATAL_ERROR "missing from the package: ${file}\n${contents}")
  endif()
endforeach()
# Beyond the server's unit and its folders, nothing under lib or include.
string(REGEX MATCHALL " \\./usr/(lib|include)/[^\n]*" extra "${contents}")
list(FILTER extra EXCLUDE REGEX "^ \\./usr/lib/(systemd/(system/(tuvrak-server\\.service)?)?)?$")
if(extra)
  message(FATAL_ERROR "the package holds more than the programs, the desktop files, the unit and the samples:\n${contents}")
endif()

function(expect_field name pattern)
  execute_process(COMMAND dpkg-deb --field "${deb}" ${name} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: \"${value}\" does not match ${pattern}")
  endif()
endfunction()
expect_field(Package "^tuvrak-decoder$")
expect_field(Version "^${VERSION}$")
expect_field(Architecture "^amd64$")
foreach(package IN ITEMS libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc\\+\\+6
                        fonts-dejavu-core fonts-dejavu-extra libqt6sql6-sqlite libqt6sql6-psql libsqlite3-0 libpq5 libmicrohttpd12)
  expect_field(Depends "(^|, )${package}( |,|$)")
endforeach()
execute_process(COMMAND dpkg-deb --info "${deb}" conffiles OUTPUT_VARIABLE conffiles COMMAND_ERROR_IS_FATAL ANY)
if(NOT conffiles STREQUAL "/etc/tuvrak-decoder/conf.ini\n")
  message(FATAL_ERROR "conffiles: \"${conffiles}\"")
endif()

# No error or warning; and no hardening notice, which lintian gives at the info level only.
execute_process(COMMAND "${LINTIAN}" --display-info "${deb}" RESULT_VARIABLE result
                OUTPUT_VARIABLE tags ERROR_VARIABLE lintian_errors)
if(tags MATCHES "(^|\n)[EW]: " OR tags MATCHES "hardening-" OR NOT result EQUAL 0)
  message(FATAL_ERROR "lintian (exit ${result}):\n${tags}${lintian_errors}")
endif()
file(REMOVE_RECURSE "${OUT}")
