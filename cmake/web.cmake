# The browser build, configured by scripts/web.sh with Emscripten on the
# libraries of scripts/web_libs.sh. Makes wardmatch.js/.wasm/.data and the
# page (index.html, wardmatch-page.js) in the build folder, and
# wardmatch_node_tests.js, the unit tests that run under node.

# C++ exceptions are off by default in Emscripten; the game reports bad
# content, replays and stores through them.
target_compile_options(wardmatch_core PUBLIC -fexceptions
  # Its coroutines live under std::experimental (platform/std_compat.h), which clang 14 warns of at each co_await.
  -Wno-deprecated-experimental-coroutine)
target_link_options(wardmatch_core PUBLIC -fexceptions -sALLOW_MEMORY_GROWTH=1)

set(WM_DEJAVU /usr/share/fonts/truetype/dejavu)
# SDL's audio resumes the browser's audio context with the first touch,
# click or key through a JavaScript helper that must be linked in by name;
# the names start with "$", which no shell quoting of CMake keeps, so they
# go through a file.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web_library_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(wardmatch PRIVATE
  -sENVIRONMENT=web -sMAX_WEBGL_VERSION=2 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web_library_functions.json
  # The game looks for assets/ beside itself ("./" is "/" on a page) and for
  # DejaVu Sans where Debian puts it.
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WM_DEJAVU}/DejaVuSans.ttf@${WM_DEJAVU}/DejaVuSans.ttf"
  "SHELL:--preload-file ${WM_DEJAVU}/DejaVuSans-Bold.ttf@${WM_DEJAVU}/DejaVuSans-Bold.ttf")
set_property(TARGET wardmatch APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets)
foreach(page index.html wardmatch-page.js)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/dist/web/${page} ${CMAKE_CURRENT_BINARY_DIR}/${page} COPYONLY)
endforeach()

# The minimal SDL2 page the page-load benchmark compares with: a canvas
# opened and presented, nothing else.
add_executable(wardmatch_web_floor bench/web/floor.cpp)
target_link_libraries(wardmatch_web_floor PRIVATE PkgConfig::SDL2)
target_link_options(wardmatch_web_floor PRIVATE -sENVIRONMENT=web -sMAX_WEBGL_VERSION=2)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/bench/web/floor.html ${CMAKE_CURRENT_BINARY_DIR}/floor.html COPYONLY)

if(WM_BUILD_TESTS)
  # The unit tests under node, reading the checkout's files through the
  # host's file system. Test helpers of the native build alone (*_native.cpp)
  # give way to their *_web.cpp twins, as the game's code does. The crash test
  # forks a writer to kill it: no fork here.
  find_package(GTest REQUIRED)
  file(GLOB_RECURSE WM_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  list(FILTER WM_TEST_SOURCES EXCLUDE REGEX "/tests/(programs|fuzz)/|_native\\.cpp$|/tests/preferences_crash_test\\.cpp$")
  # Death tests fork (GoogleTest has none without it); the language tests need the compiled catalogues.
  foreach(src IN LISTS WM_TEST_SOURCES)
    file(STRINGS ${src} death REGEX "(EXPECT|ASSERT)_DEATH|WM_PO_DIR|WM_LOCALE_DIR")
    if(death)
      list(REMOVE_ITEM WM_TEST_SOURCES ${src})
    endif()
  endforeach()
  add_executable(wardmatch_node_tests ${WM_TEST_SOURCES})
  target_link_libraries(wardmatch_node_tests PRIVATE wardmatch_core GTest::gtest GTest::gtest_main)
  target_compile_definitions(wardmatch_node_tests PRIVATE ${WM_SOURCE_ASSETS_DEFINITION}
                             WM_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
                             WM_STAR_WRITER="/nonexistent/wardmatch_star_writer" WM_WARDMATCH="/nonexistent/wardmatch")
  target_link_options(wardmatch_node_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      -sSINGLE_FILE=1)
endif()
