# Cross-built tests run under Wine, in a Wine prefix of this build's own.
set(LAUNCHER_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # This machine runs no 32-bit code: 32-bit Wine runs in an i386 chroot under
  # qemu user-mode emulation (scripts/setup-i386-wine.sh), inside a session of
  # scripts/i386-chroot.sh. Every program runs several times slower there, so
  # each test program runs once, as one test.
  set(LAUNCHER_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_i386_run.sh)
  set(LAUNCHER_WINE_EMULATED ON)
else()
  set(LAUNCHER_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_run.sh)
  set(LAUNCHER_WINE_EMULATED OFF)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${LAUNCHER_WINE_RUN} ${LAUNCHER_WINE_PREFIX})
# Test discovery runs the test programs: at test time, where Wine is set up,
# and not in the middle of the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
