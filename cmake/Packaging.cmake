# What is installed, and the two Debian packages made from it: tk7bench, the program a desktop
# user runs, and tk7bench-tools, the snapshot and soak tools for testing and reporting.
include(GNUInstallDirs)

set(TK7_MAINTAINER "tk7bench maintainers <maintainers@tk7bench.org>")
set(TK7_DEB_RELEASE 1)
set(TK7_DEB_VERSION "${PROJECT_VERSION}-${TK7_DEB_RELEASE}")
set(TK7_APPSTREAM_ID org.tk7bench.tk7bench)
set(TK7_TOOLS_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tk7bench-tools)

# The manual pages are made from each program's --help and --version by help2man, with what the
# help cannot say (environment, files, the virtual card, examples) from packaging/man/*.h2m. Only
# the packages and an install need them, so a build without help2man leaves them out.
find_program(TK7_HELP2MAN help2man)
if(TK7_HELP2MAN)
  set(manpages_default ON)
else()
  set(manpages_default OFF)
endif()
option(TK7_MANPAGES "Make the manual pages with help2man (Debian package help2man)"
       ${manpages_default})
if(TK7_MANPAGES AND NOT TK7_HELP2MAN)
  message(FATAL_ERROR "TK7_MANPAGES needs help2man (Debian package help2man)")
endif()
if(NOT TK7_MANPAGES)
  message(STATUS "No manual pages: help2man is not installed (Debian package help2man)")
endif()

# Manual pages and the Debian changelog go out compressed, as Debian installs them.
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(compressed)
if(TK7_MANPAGES)
  foreach(page tk7bench tk7bench-snapshot tk7bench-soak)
    set(include ${PROJECT_SOURCE_DIR}/packaging/man/${page}.h2m)
    # The pages are English, so the programs are asked under an English locale (they print UTF-8
    # and need only their catalogue for it, not the locale installed); the audio setting of the
    # environment, which stops them before --help when it is not understood, is left out, and so
    # is the leak report of a sanitizer build, whose exit status would fail the page.
    add_custom_command(
      OUTPUT ${packaging_out}/${page}.1
      COMMAND ${CMAKE_COMMAND} -E env --unset=TK7BENCH_AUDIO ASAN_OPTIONS=detect_leaks=0
              ${TK7_HELP2MAN} --locale=en_US.UTF-8 --no-info --section=1 --include=${include}
              --output=${packaging_out}/${page}.1 $<TARGET_FILE:${page}>
      DEPENDS ${page} ${include} ${TK7_QM_FILES}
      VERBATIM)
    list(APPEND compressed ${packaging_out}/${page}.1)
  endforeach()
endif()
configure_file(packaging/changelog.in ${packaging_out}/changelog.Debian @ONLY)
list(APPEND compressed ${packaging_out}/changelog.Debian)
set(compressed_gz)
foreach(file ${compressed})
  add_custom_command(OUTPUT ${file}.gz
                     COMMAND gzip -9 -n -c ${file} > ${file}.gz
                     DEPENDS ${file} VERBATIM)
  list(APPEND compressed_gz ${file}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${compressed_gz})
configure_file(packaging/${TK7_APPSTREAM_ID}.metainfo.xml
               ${packaging_out}/${TK7_APPSTREAM_ID}.metainfo.xml @ONLY)

install(TARGETS tk7bench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${TK7_QM_FILES}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tk7bench/translations COMPONENT program)
install(FILES packaging/tk7bench.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES packaging/tk7bench-experiment.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tk7bench.xml COMPONENT program)
install(FILES packaging/tk7bench.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT program)
install(FILES ${packaging_out}/${TK7_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
if(TK7_MANPAGES)
  install(FILES ${packaging_out}/tk7bench.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
file(GLOB TK7_DOC_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)  # the README shows them
install(FILES ${TK7_DOC_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT program)
install(FILES packaging/copyright ${packaging_out}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)

install(TARGETS tk7bench-snapshot tk7bench-soak
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
if(TK7_MANPAGES)
  install(FILES ${packaging_out}/tk7bench-snapshot.1.gz ${packaging_out}/tk7bench-soak.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endif()
install(FILES packaging/copyright ${packaging_out}/changelog.Debian.gz
        DESTINATION ${TK7_TOOLS_DOCDIR} COMPONENT tools)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program tools)
set(CPACK_PACKAGE_NAME tk7bench)
set(CPACK_PACKAGE_CONTACT "${TK7_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TK7_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME tk7bench)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "Sound-card measuring bench for the TK7 unit
tk7bench turns a PC sound card and the TK7 measuring unit (200 mA, 1 V) into a
bench of instruments for school and hobby electronics: an AC voltmeter and an
AC ammeter read from the stereo line input, a sine generator on the output
with its source voltmeter, analog edgewise meters that range themselves, large
digital displays and an automatic frequency sweep.

Without the hardware it runs on a virtual sound card that simulates the unit
and a device under test.")
# The faces the font table pins and Qt's own Czech texts (file dialogs, standard buttons) for the
# Czech bench; the ALSA plugins that reach a sound server are recommended.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "fonts-liberation, fonts-liberation2, fonts-roboto, qt6-translations-l10n")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "libasound2-plugins")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME tk7bench-tools)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Snapshot and soak tools for the tk7bench measuring bench
tk7bench turns a PC sound card and the TK7 measuring unit into a bench of AC
instruments. This package holds two tools that run the bench without a person.

tk7bench-snapshot runs a scripted scenario headless and writes the window as
PNG and its controls and readings as JSON. tk7bench-soak runs the bench as a
restless user would and reports output under-runs and lost or late input
blocks.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "tk7bench (= ${TK7_DEB_VERSION})")

include(CPack)
