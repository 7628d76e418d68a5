# Installation layout and the Debian package (scripts/package.sh runs CPack).
# Installing builds only what it installs (scripts/package.sh builds korvel and
# korvel-batch), not the tests and benchmarks of "all".
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS korvel DESTINATION bin)
install(DIRECTORY icons icons_dark DESTINATION share/korvel)
install(FILES banner.png DESTINATION share/korvel)

install(FILES packaging/korvel.desktop DESTINATION share/applications)
install(FILES icons/logo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME korvel.svg)
configure_file(packaging/org.korvel.korvel.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/org.korvel.korvel.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.korvel.korvel.metainfo.xml DESTINATION share/metainfo)

# Debian wants the copyright file and a compressed changelog in the package's
# doc folder, and compressed manual pages. The changelog's date follows SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP KORVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(KORVEL_GZIP gzip)
if(KORVEL_GZIP)
  execute_process(COMMAND ${KORVEL_GZIP} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/korvel)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/korvel.1 packaging/korvel-batch.1)
  foreach(_page korvel.1 korvel-batch.1)
    execute_process(COMMAND ${KORVEL_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/${_page}
      OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/${_page}.gz)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${_page}.gz DESTINATION share/man/man1)
  endforeach()
endif()
install(FILES packaging/copyright DESTINATION share/doc/korvel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel developers")
set(CPACK_PACKAGE_CONTACT "Korvel developers <maintainers@users.noreply.c-seed-1d8b92fa.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for topographic survey plans")
# The summary is the synopsis line; CPack indents the lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Korvel loads measured survey points from text files or DXF drawings, builds
a triangulated irregular network (TIN) inside the drawn boundaries, derives
elevation contours with index contours and decorates the plan with
cartographic symbols. Plans are saved as JSON projects and exported to DXF,
PDF, GeoJSON and OBJ. The interface speaks Russian, English and Chinese.
.
korvel-batch runs the same surface pipeline from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends come from the binaries' shared libraries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (standard buttons, file dialogs) in the interface language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qttranslations5-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
