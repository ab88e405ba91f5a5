# Install layout, desktop integration and the Debian package.
#
#   games/wardmatch                           (WM_INSTALL_BINDIR)
#   share/wardmatch/                          assets (found from the binary as ../share/wardmatch)
#   share/applications/<id>.desktop
#   share/icons/hicolor/<n>x<n>/apps/<id>.png  rendered from assets/art/icon.svg at build time
#   share/icons/hicolor/scalable/apps/<id>.svg
#   share/metainfo/<id>.metainfo.xml
#   share/man/man6/wardmatch.6.gz
#   share/doc/wardmatch/                      README.md.gz, architecture.md.gz, changelog.gz, copyright
#
# The paths are fixed rather than taken from GNUInstallDirs: the game looks
# for its assets at ../share/wardmatch from its own folder, so the binary's
# folder and share/ must stay siblings whatever the distribution's habits.

set(WM_APP_ID "org.wardmatch.WardMatch")
# Games go to games/ (/usr/games, /usr/local/games), as Debian and the FHS
# keep them; a per-user install into ~/.local wants bin.
set(WM_INSTALL_BINDIR games CACHE STRING "Folder under the prefix for the game's binary: games or bin")
if(NOT WM_INSTALL_BINDIR MATCHES "^[A-Za-z0-9_.-]+$")
  message(FATAL_ERROR "WM_INSTALL_BINDIR must be one folder beside share/ (games or bin), not \"${WM_INSTALL_BINDIR}\"")
endif()
# Placeholders until the project has a public home; the metadata, the man
# page, the package's Homepage field and the README all name these.
set(WM_HOMEPAGE "https://wardmatch.org/")
set(WM_BUGTRACKER "https://wardmatch.org/bugs")
set(WM_CONTACT "The Ward Match developers <wardmatch@wardmatch.org>")
set(WM_SCREENSHOT_URL "https://wardmatch.org/screenshots" CACHE STRING
    "Where the published screenshots (menu.png, play.png) live; see the wardmatch_screenshots target")
set(WM_RELEASE_DATE "2026-12-22" CACHE STRING "Date of this release in the AppStream metadata")

# --- icons -------------------------------------------------------------------
add_executable(render_icon tools/render_icon.cpp)
target_link_libraries(render_icon PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)

# The logo's round badge (the smiling cross), square, with its shadow.
set(WM_ICON_SVG ${CMAKE_CURRENT_SOURCE_DIR}/assets/art/icon.svg)
set(WM_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(WM_ICON_FILES)
foreach(size IN LISTS WM_ICON_SIZES)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  set(png ${dir}/${WM_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    # Sanitizer builds instrument the tool too; a leak inside the image
    # library must not fail the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:render_icon> ${WM_ICON_SVG} ${size} ${png}
    DEPENDS render_icon ${WM_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND WM_ICON_FILES ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(wardmatch_icons ALL DEPENDS ${WM_ICON_FILES})
install(FILES ${WM_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps RENAME ${WM_APP_ID}.svg)

# --- desktop entry, metadata, manual, docs -----------------------------------
set(WM_DESKTOP_FILE ${CMAKE_CURRENT_SOURCE_DIR}/dist/linux/${WM_APP_ID}.desktop)
set(WM_METAINFO_FILE ${CMAKE_CURRENT_BINARY_DIR}/${WM_APP_ID}.metainfo.xml)
configure_file(dist/linux/${WM_APP_ID}.metainfo.xml.in ${WM_METAINFO_FILE} @ONLY)

# The Debian-format changelog's newest entry must be this version: the
# package's changelog, the metadata's release and the binary then agree.
set(WM_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/dist/linux/changelog)
file(STRINGS ${WM_CHANGELOG} changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^wardmatch \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "dist/linux/changelog starts with \"${changelog_top}\": add an entry for ${PROJECT_VERSION} on top")
endif()
set(WM_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/wardmatch.6)
configure_file(dist/linux/wardmatch.6.in ${WM_MANPAGE} @ONLY)

# Debian wants manuals, changelogs and documents over 4 kB compressed with
# gzip -9 and without the name and time stamp gzip would otherwise write
# into them.
find_program(WM_GZIP gzip REQUIRED)
set(WM_GZIPPED)
foreach(pair IN ITEMS "${WM_MANPAGE}|man/wardmatch.6" "${WM_CHANGELOG}|doc/changelog"
                      "${CMAKE_CURRENT_SOURCE_DIR}/README.md|doc/README.md"
                      "${CMAKE_CURRENT_SOURCE_DIR}/docs/architecture.md|doc/architecture.md")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  set(to ${CMAKE_CURRENT_BINARY_DIR}/${to})
  add_custom_command(OUTPUT ${to}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to}
    COMMAND ${WM_GZIP} -9nf ${to}
    DEPENDS ${from} VERBATIM)
  list(APPEND WM_GZIPPED ${to}.gz)
endforeach()
add_custom_target(wardmatch_docs ALL DEPENDS ${WM_GZIPPED})

install(TARGETS wardmatch RUNTIME DESTINATION ${WM_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's version notes,
# as Debian's own packaging does.
if(CMAKE_OBJCOPY)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${WM_INSTALL_BINDIR}/wardmatch\")
  endif()")
endif()
install(DIRECTORY assets/ DESTINATION share/wardmatch)
install(FILES ${WM_DESKTOP_FILE} DESTINATION share/applications)
install(FILES ${WM_METAINFO_FILE} DESTINATION share/metainfo)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/wardmatch.6.gz DESTINATION share/man/man6)
install(FILES dist/linux/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
              ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md.gz ${CMAKE_CURRENT_BINARY_DIR}/doc/architecture.md.gz
        DESTINATION share/doc/wardmatch)

# The screenshots the metadata names, rendered by the game itself for whoever
# publishes them at WM_SCREENSHOT_URL. Not part of the default build.
add_custom_target(wardmatch_screenshots
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/screenshots
  COMMAND $<TARGET_FILE:wardmatch> --headless --size 720x1280 --frames 120
          --screenshot ${CMAKE_CURRENT_BINARY_DIR}/screenshots/menu.png
  COMMAND $<TARGET_FILE:wardmatch> --headless --size 720x1280 --frames 400 --hospital 0 --patient 0 --autoplay
          --screenshot ${CMAKE_CURRENT_BINARY_DIR}/screenshots/play.png
  DEPENDS wardmatch VERBATIM)

# --- checks (part of ctest) --------------------------------------------------
if(WM_BUILD_TESTS)
  find_program(WM_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(WM_APPSTREAMCLI appstreamcli)
  foreach(tool IN ITEMS WM_DESKTOP_FILE_VALIDATE WM_APPSTREAMCLI)
    if(NOT ${tool})
      message(WARNING "${tool} not found: run scripts/deps.sh (desktop-file-utils, appstream); its test will fail")
      set(${tool} ${tool}-NOTFOUND-install-desktop-file-utils-and-appstream)
    endif()
  endforeach()
  add_test(NAME desktop_entry_valid COMMAND ${WM_DESKTOP_FILE_VALIDATE} ${WM_DESKTOP_FILE})
  add_test(NAME metainfo_valid COMMAND ${WM_APPSTREAMCLI} validate --no-net ${WM_METAINFO_FILE})
  # Installs into a scratch prefix and runs the game from there.
  add_test(NAME install_layout COMMAND ${CMAKE_COMMAND}
           -DBUILD_DIR=${CMAKE_CURRENT_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-test
           -DAPP_ID=${WM_APP_ID} -DICON_SIZES=${WM_ICON_SIZES} -DBINDIR=${WM_INSTALL_BINDIR}
           -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/install_layout.cmake)
  # The manual documents exactly the options the game's --help lists, and
  # man formats it without a warning.
  find_program(WM_MAN man)
  if(NOT WM_MAN)
    message(WARNING "man not found: run scripts/deps.sh (man-db); the manual_page test will fail")
    set(WM_MAN man-NOTFOUND-install-man-db)
  endif()
  # The running window names itself after the desktop entry and shows the icon (on Xvfb).
  add_test(NAME window_identity COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/window_identity.sh
           $<TARGET_FILE:wardmatch> ${WM_DESKTOP_FILE})
  add_test(NAME manual_page COMMAND ${CMAKE_COMMAND} -DWARDMATCH=$<TARGET_FILE:wardmatch>
           -DMANPAGE=${WM_MANPAGE} -DMAN=${WM_MAN} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/manual_page.cmake)
endif()

# --- Debian package ------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wardmatch)
set(CPACK_PACKAGE_VENDOR "The Ward Match developers")
set(CPACK_PACKAGE_CONTACT "${WM_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match-3 puzzle: cure hospital patients by matching pills")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a hospital, then a patient, and cure their sicknesses by swapping\nneighbouring pills into rows of three or more. Stars per patient unlock\nfurther patients and hospitals. Plays with mouse, touch, keyboard or gamepad.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY wardmatch)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # wardmatch_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${WM_HOMEPAGE}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# dpkg-shlibdeps reads the binary's NEEDED libraries, so the Depends line
# follows what was really linked (libsdl2-2.0-0, libsdl2-image-2.0-0, zlib1g for
# the compressed raster cache, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text needs a font; the game falls back to DejaVu Sans from the system.
# SDL_mixer, and libvorbisfile that measures the music, are loaded when the
# sound starts, not linked, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0, libvorbisfile3")
set(CPACK_STRIP_FILES ON)
include(CPack)
