# Install rules and the Debian package (make package -> build/release/skelmar_<version>_amd64.deb).
include(GNUInstallDirs)

if(TARGET skelmar)
  install(TARGETS skelmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/skelmar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/skelmar-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME skelmar.xml)
  install(FILES packaging/icons/skelmar.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    install(FILES packaging/icons/skelmar-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME skelmar.png)
  endforeach()
endif()
if(TARGET skelmarc)
  install(TARGETS skelmarc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The canvas fonts with their licence, read at run time from share/skelmar/fonts.
install(DIRECTORY machine/raster/fonts/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skelmar/fonts)

# The man pages carry the version.
foreach(page skelmar skelmarc)
  configure_file(doc/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The example library as plain files, for teachers to read; the programs carry their own copy.
foreach(lang pascal basic python)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/examples/${lang})
    install(DIRECTORY examples/${lang} DESTINATION ${CMAKE_INSTALL_DATADIR}/skelmar/examples)
  endif()
endforeach()
# Marks the installed layout: an installed copy keeps its settings in the user's data folder.
install(FILES packaging/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/skelmar)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skelmar)
set(CPACK_PACKAGE_VENDOR "Skelmar developers")
set(CPACK_PACKAGE_CONTACT "Skelmar developers <skelmar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What shlibdeps cannot find because nothing links it: the fonts the window's widgets name, and
# the toolkit's platform plugins, which it loads when the window opens. (The canvas brings its
# own fonts.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_PACKAGE_DESCRIPTION
    "Learners write programs in Skelmar Pascal, BASIC or Python, compile them into PCode and\n run them on an integer stack machine that steers a turtle on a canvas. Tables show the\n lexemes, variables, subroutines, the PCode, an instruction trace and the memory.")
set(CPACK_STRIP_FILES ON)
include(CPack)
