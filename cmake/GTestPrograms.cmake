include(GoogleTest)

# gtest_program(TARGET [DISCOVERY_TIMEOUT seconds] [PROPERTIES test properties...])
# A GoogleTest program's tests: one CTest test per case, or, where every start
# of a test program is costly (LAUNCHER_WINE_EMULATED), the whole program as
# one test named after it.
function(gtest_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT" "PROPERTIES")
  if(LAUNCHER_WINE_EMULATED)
    # Skipped, saying why, where the program dies in the emulator's own fault.
    add_test(NAME ${target}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/emulated_test.sh
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}> --gtest_color=no)
    set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77 ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT}
                         PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
