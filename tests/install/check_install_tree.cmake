# Installs the build under a fresh staging folder (prefix /usr) and checks that the programs, their
# manual pages, the desktop files and the system-wide settings are there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${PREFIX}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
                        --prefix /usr
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file IN ITEMS
        bin/tuvrak-decoder bin/tuvrak-export bin/tuvrak-server bin/nconvert
        share/applications/tuvrak-decoder.desktop
        share/icons/hicolor/scalable/apps/tuvrak-decoder.svg
        share/mime/packages/tuvrak-kss.xml
        share/man/man1/tuvrak-decoder.1.gz share/man/man1/tuvrak-export.1.gz share/man/man1/nconvert.1.gz
        share/man/man1/tuvrak-server.1.gz lib/systemd/system/tuvrak-server.service
        share/tuvrak-decoder/samples/north/2015-08-19_0948.kss
        share/tuvrak-decoder/samples/south/2015-08-19_1123.kss)
  if(NOT EXISTS "${PREFIX}/usr/${file}")
    message(FATAL_ERROR "missing from the install tree: ${file}")
  endif()
endforeach()
if(NOT EXISTS "${PREFIX}/etc/tuvrak-decoder/conf.ini")
  message(FATAL_ERROR "missing from the install tree: /etc/tuvrak-decoder/conf.ini")
endif()
file(READ "${PREFIX}/usr/share/applications/tuvrak-decoder.desktop" entry)
if(NOT entry MATCHES "Exec=tuvrak-decoder %F" OR NOT entry MATCHES "MimeType=application/x-tuvrak-kss;")
  message(FATAL_ERROR "the desktop entry does not open .kss files")
endif()
file(REMOVE_RECURSE "${PREFIX}")
