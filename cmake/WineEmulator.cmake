# Cross-built tests run under Wine, in a Wine prefix of this build's own.
set(LAUNCHER_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_run.sh ${LAUNCHER_WINE_PREFIX})
# Test discovery runs the test programs: at test time, where Wine is set up,
# and not in the middle of the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
