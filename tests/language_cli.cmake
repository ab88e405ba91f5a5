# The game takes its language from the environment and finds its
# translations from where it runs: the build tree and an installed copy.
# Each run draws the home screen; a language shows other words there.
set(dir ${BUILD_DIR}/language-cli)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})

function(shot binary name)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES --unset=LANG
                          --unset=WARDMATCH_LOCALE --unset=WARDMATCH_ASSETS ${ARGN}
                          ${binary} --headless --seed 1 --size 180x320 --frames 90 --screenshot ${dir}/${name}.png
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: wardmatch exited with ${rc}\n${out}\n${err}")
  endif()
  file(SHA256 ${dir}/${name}.png hash)
  set(${name} ${hash} PARENT_SCOPE)
endfunction()

function(expect_same a b why)
  if(NOT ${a} STREQUAL ${b})
    message(FATAL_ERROR "${why}: ${a}.png and ${b}.png in ${dir} differ")
  endif()
endfunction()
function(expect_differ a b why)
  if(${a} STREQUAL ${b})
    message(FATAL_ERROR "${why}: ${a}.png and ${b}.png in ${dir} are the same picture")
  endif()
endfunction()

shot(${WARDMATCH} en)
shot(${WARDMATCH} en_again)
expect_same(en en_again "the same run twice")
shot(${WARDMATCH} de LANGUAGE=de)
shot(${WARDMATCH} fr LANG=fr_FR.UTF-8)  # a locale this machine need not have
shot(${WARDMATCH} de_first LANG=fr_FR.UTF-8 LANGUAGE=de:fr)
shot(${WARDMATCH} c LC_ALL=C LANGUAGE=de)
shot(${WARDMATCH} none LANGUAGE=it)
shot(${WARDMATCH} english_first LANGUAGE=en:de)
expect_differ(en de "LANGUAGE=de shows German")
expect_differ(en fr "LANG=fr_FR.UTF-8 shows French")
expect_differ(de fr "German and French")
expect_same(de de_first "LANGUAGE comes before LANG")
expect_same(en c "LC_ALL=C keeps English")
expect_same(en none "a language without a translation is English")
expect_same(en english_first "English first in the list")

# Installed: the catalogues land in share/locale and the game finds them there.
set(prefix ${dir}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
foreach(lang de fr)
  if(NOT EXISTS ${prefix}/share/locale/${lang}/LC_MESSAGES/wardmatch.mo)
    message(FATAL_ERROR "not installed: share/locale/${lang}/LC_MESSAGES/wardmatch.mo")
  endif()
endforeach()
file(GLOB installed ${prefix}/bin/wardmatch ${prefix}/games/wardmatch)
if(NOT installed)
  message(FATAL_ERROR "no wardmatch in ${prefix}/bin or ${prefix}/games")
endif()
# Out of the build tree, so the build's own locale folder is not beside it.
shot(${installed} installed_de LANGUAGE=de)
expect_same(de installed_de "the installed game in German")
file(REMOVE_RECURSE ${prefix})
