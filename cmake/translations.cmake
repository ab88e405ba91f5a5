# The translations: po/<lang>.po compiled by msgfmt into
#   <build>/locale/<lang>/LC_MESSAGES/wardmatch.mo   (found from the build tree)
#   share/locale/<lang>/LC_MESSAGES/wardmatch.mo     (installed; ../share/locale from the binary)
# The languages are those listed in po/LINGUAS; po/update.sh refreshes the
# template and the .po files from the code and the content.

find_program(WM_MSGFMT msgfmt)
if(NOT WM_MSGFMT)
  message(FATAL_ERROR "msgfmt not found: run scripts/deps.sh (gettext)")
endif()

file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/po/LINGUAS WM_LANGUAGES REGEX "^[a-zA-Z_@]+$")
set(WM_MO_FILES)
foreach(lang IN LISTS WM_LANGUAGES)
  set(po ${CMAKE_CURRENT_SOURCE_DIR}/po/${lang}.po)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/locale/${lang}/LC_MESSAGES)
  set(mo ${dir}/wardmatch.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WM_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${lang} translation" VERBATIM)
  list(APPEND WM_MO_FILES ${mo})
  install(FILES ${mo} DESTINATION share/locale/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(wardmatch_translations ALL DEPENDS ${WM_MO_FILES})
add_dependencies(wardmatch wardmatch_translations)

# Lists the content's shown texts for po/update.sh; not installed.
add_executable(wardmatch_content_strings tools/content_strings.cpp)
target_link_libraries(wardmatch_content_strings PRIVATE wardmatch_core)

if(WM_BUILD_TESTS)
  add_dependencies(wardmatch_tests wardmatch_translations)
  target_compile_definitions(wardmatch_tests PRIVATE WM_PO_DIR="${CMAKE_CURRENT_SOURCE_DIR}/po"
                             WM_LOCALE_DIR="${CMAKE_CURRENT_BINARY_DIR}/locale")
  # The template holds every text of the code and the content, and every
  # language translates all of them.
  add_test(NAME catalogue_current
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/po/update.sh --check ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(catalogue_current PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

if(WM_BUILD_TESTS)
  add_test(NAME language_from_environment COMMAND ${CMAKE_COMMAND} -DWARDMATCH=$<TARGET_FILE:wardmatch>
           -DBUILD_DIR=${CMAKE_CURRENT_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/language_cli.cmake)
  set_tests_properties(language_from_environment PROPERTIES
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
endif()
