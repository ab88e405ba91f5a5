# Release builds are hardened the way Debian builds its packages: the flags
# come from dpkg-buildflags with every hardening feature on (stack protector,
# _FORTIFY_SOURCE, format-string checks, read-only relocations bound at
# start-up with -z now), so the shipped binary carries what the archive and
# lintian expect. Optimisation and debugging stay as the build type sets
# them, and the build folder's path is not written into the binary. Other
# build types, sanitizer builds and systems without dpkg-buildflags are left
# alone.
find_program(WM_DPKG_BUILDFLAGS dpkg-buildflags)
if(WM_DPKG_BUILDFLAGS AND NOT WM_SANITIZE AND NOT WM_FUZZ)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${WM_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(WARNING "dpkg-buildflags --get ${kind} failed (${rc}): Release builds are not hardened")
      continue()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
    foreach(flag IN LISTS flags)
      if(kind STREQUAL "LDFLAGS")
        add_link_options($<$<CONFIG:Release>:${flag}>)
      else()
        add_compile_options($<$<CONFIG:Release>:${flag}>)
      endif()
    endforeach()
  endforeach()
  add_compile_options($<$<CONFIG:Release>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>)
endif()
