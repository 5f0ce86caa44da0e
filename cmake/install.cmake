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

# Who answers for the package: a distributor or a school building its own sets its address.
set(SKELMAR_MAINTAINER "Skelmar developers <developers@skelmar.org>"
    CACHE STRING "The Debian package's Maintainer field (name <address>)")

# The man pages carry the version; they and the changelog are installed compressed as Debian
# asks (gzip -9n: no name or time stamp inside, so the same sources give the same package).
set(_docgz "")
foreach(page skelmar skelmarc)
  configure_file(doc/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  list(APPEND _docgz ${CMAKE_BINARY_DIR}/man/${page}.1)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packagedoc/changelog @ONLY)
list(APPEND _docgz ${CMAKE_BINARY_DIR}/packagedoc/changelog)
set(_gzipped "")
foreach(f IN LISTS _docgz)
  add_custom_command(OUTPUT ${f}.gz COMMAND gzip -9nc ${f} > ${f}.gz DEPENDS ${f} VERBATIM)
  list(APPEND _gzipped ${f}.gz)
endforeach()
add_custom_target(skelmar_docgz ALL DEPENDS ${_gzipped})
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/skelmar)
install(FILES ${CMAKE_BINARY_DIR}/packagedoc/changelog.gz DESTINATION ${_docdir})
install(FILES packaging/copyright DESTINATION ${_docdir})
# Completion for bash, loaded on demand by bash-completion from its system folder.
install(FILES packaging/completion/skelmarc packaging/completion/skelmar
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Why the package carries what lintian would rather see shared (each override says why).
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME skelmar)

# The example library as plain files, for teachers to read; the programs carry their own copy.
foreach(lang pascal basic python java)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/examples/${lang})
    install(DIRECTORY examples/${lang} DESTINATION ${CMAKE_INSTALL_DATADIR}/skelmar/examples)
  endif()
endforeach()
# Marks the installed layout: an installed copy keeps its settings in the user's data folder.
install(FILES packaging/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/skelmar)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skelmar)
set(CPACK_PACKAGE_VENDOR "Skelmar developers")
set(CPACK_PACKAGE_CONTACT "${SKELMAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SKELMAR_MAINTAINER}")
# Debian's synopsis: a phrase without a leading article.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "glass-box programming environment for learning with a turtle")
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
# The extended description: CPack indents each line by one space for the control file, so the
# lines here carry none of their own, and stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
Learners write programs in Skelmar Pascal, BASIC or Python, compile them
into PCode and run them on an integer stack machine that steers a turtle
on a canvas. Tables show the lexemes, variables, subroutines, the PCode,
an instruction trace and the memory, so every step is in plain sight.
.
The package holds the desktop environment (skelmar), the same compilers
and machine without a window for batch work (skelmarc), a learner's guide,
a teacher's guide and the example library.]=])
set(CPACK_STRIP_FILES ON)
include(CPack)

# What `make run` builds: the programs and what they load or open, none of the tests.
add_custom_target(skelmar_programs)
foreach(t skelmar skelmarc skelmar_canvas skelmar_docgz skelmar_guides)
  if(TARGET ${t})
    add_dependencies(skelmar_programs ${t})
  endif()
endforeach()
