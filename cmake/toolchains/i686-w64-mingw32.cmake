# 32-bit Windows executables built with mingw-w64.
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# GCC 12's -Wrestrict misfires inside libstdc++'s string concatenation on this
# target (GCC bug 105329); nothing of ours is concerned.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
