# What an installation holds (cmake --install build [--prefix DIR]) and the Debian package
# made from it (cd build && cpack -G DEB). An installed program finds its help page in
# share/pelgro/help/ and writes its error log to the user's data folder.
set(PELGRO_APP_ID org.pelgro.Pelgro)

install(TARGETS pelgro-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/help/pelgro.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pelgro/help)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelgro)
set(PELGRO_PACKAGE_MAINTAINER "PELGRO maintainers <pelgro-maintainers@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

# Manual pages go compressed, as Debian's policy has them; -n keeps the build reproducible.
set(PELGRO_MAN_PAGES pelgro-cli)
if(PELGRO_BUILD_GUI)
  list(APPEND PELGRO_MAN_PAGES pelgro)
endif()
set(PELGRO_MAN_OUTPUTS)
foreach(page IN LISTS PELGRO_MAN_PAGES)
  set(out ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/man/${page}.1 > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1
    COMMENT "Compressing the manual page ${page}(1)"
    VERBATIM)
  list(APPEND PELGRO_MAN_OUTPUTS ${out})
endforeach()
set(PELGRO_CHANGELOG ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${PELGRO_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/changelog > ${PELGRO_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(pelgro_man ALL DEPENDS ${PELGRO_MAN_OUTPUTS} ${PELGRO_CHANGELOG})
install(FILES ${PELGRO_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PELGRO_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelgro)

if(PELGRO_BUILD_GUI)
  install(TARGETS pelgro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/${PELGRO_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${PELGRO_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelgro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "PELGRO maintainers")
set(CPACK_PACKAGE_CONTACT "${PELGRO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "consolidate plate-reader workbooks into one workbook")
set(CPACK_PACKAGE_DESCRIPTION
    "PELGRO reads a screen of plate-reader workbooks (.xls and .xlsx), keys
every row by the columns you choose, and writes one output workbook: one
row per key, the chosen columns, and one column per replicate holding the
measured value. It comes with a window (pelgro) and a command line
(pelgro-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded only when first needed (mail, .xlsx, .xls), so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libgsf-1-114, libzip4")
# The "open" action of the window's output, sample and help goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
