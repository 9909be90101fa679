include(GoogleTest)

# gtest_program(TARGET [DISCOVERY_TIMEOUT seconds] [PROPERTIES test properties...])
# A GoogleTest program's tests: one CTest test per case, or, where every start
# of a test program is costly (LAUNCHER_WINE_EMULATED), the whole program as
# one test named after it.
function(gtest_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT" "PROPERTIES")
  if(LAUNCHER_WINE_EMULATED)
    # The emulator (Wine's run script) comes first, as for any cross-built target.
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    if(arg_PROPERTIES)
      set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
    endif()
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT}
                         PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
