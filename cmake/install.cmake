# Install layout, desktop integration and the Debian package.
#
#   bin/wardmatch
#   share/wardmatch/                          assets (found from the binary as ../share/wardmatch)
#   share/applications/<id>.desktop
#   share/icons/hicolor/<n>x<n>/apps/<id>.png  rendered from dist/linux/icon.svg at build time
#   share/icons/hicolor/scalable/apps/<id>.svg
#   share/metainfo/<id>.metainfo.xml
#   share/doc/wardmatch/                      README, architecture notes, copyright
#
# The paths are fixed rather than taken from GNUInstallDirs: the game looks
# for its assets at ../share/wardmatch from its own folder, so bin/ and share/
# must stay siblings whatever the distribution's habits.

set(WM_APP_ID "org.wardmatch.WardMatch")
set(WM_SCREENSHOT_URL "https://wardmatch.org/screenshots" CACHE STRING
    "Where the published screenshots (menu.png, play.png) live; see the wardmatch_screenshots target")
set(WM_RELEASE_DATE "2026-12-22" CACHE STRING "Date of this release in the AppStream metadata")

# --- icons -------------------------------------------------------------------
add_executable(render_icon tools/render_icon.cpp)
target_link_libraries(render_icon PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)

# The logo's round badge (the smiling cross), square, with its shadow.
set(WM_ICON_SVG ${CMAKE_CURRENT_SOURCE_DIR}/dist/linux/icon.svg)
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

# --- desktop entry, metadata, docs ------------------------------------------
set(WM_DESKTOP_FILE ${CMAKE_CURRENT_SOURCE_DIR}/dist/linux/${WM_APP_ID}.desktop)
set(WM_METAINFO_FILE ${CMAKE_CURRENT_BINARY_DIR}/${WM_APP_ID}.metainfo.xml)
configure_file(dist/linux/${WM_APP_ID}.metainfo.xml.in ${WM_METAINFO_FILE} @ONLY)

install(TARGETS wardmatch RUNTIME DESTINATION bin)
install(DIRECTORY assets/ DESTINATION share/wardmatch)
install(FILES ${WM_DESKTOP_FILE} DESTINATION share/applications)
install(FILES ${WM_METAINFO_FILE} DESTINATION share/metainfo)
install(FILES README.md docs/architecture.md dist/linux/copyright DESTINATION share/doc/wardmatch)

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
           -DAPP_ID=${WM_APP_ID} -DICON_SIZES=${WM_ICON_SIZES}
           -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/install_layout.cmake)
endif()

# --- Debian package ------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wardmatch)
set(CPACK_PACKAGE_VENDOR "The Ward Match developers")
set(CPACK_PACKAGE_CONTACT "The Ward Match developers <wardmatch@wardmatch.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match-3 puzzle: cure hospital patients by matching pills")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a hospital, then a patient, and cure their sicknesses by swapping\nneighbouring pills into rows of three or more. Stars per patient unlock\nfurther patients and hospitals. Plays with mouse, touch, keyboard or gamepad.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY wardmatch)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # wardmatch_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the binary's NEEDED libraries, so the Depends line
# follows what was really linked (libsdl2-2.0-0, libsdl2-image-2.0-0, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text needs a font; the game falls back to DejaVu Sans from the system.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
