# launcher_jpeg: libjpeg-turbo linked in, as the TurboJPEG and libjpeg APIs.
# Distributions name its shared library apart (libjpeg.so.62 on Debian,
# libjpeg.so.8 on Ubuntu, Fedora and Arch); its static TurboJPEG library
# holds the libjpeg API too.
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TURBOJPEG REQUIRED libturbojpeg libjpeg)
find_library(TURBOJPEG_STATIC NAMES libturbojpeg.a HINTS ${TURBOJPEG_LIBRARY_DIRS} REQUIRED
             NO_CACHE)
add_library(launcher_jpeg INTERFACE)
target_include_directories(launcher_jpeg SYSTEM INTERFACE ${TURBOJPEG_INCLUDE_DIRS})
target_link_libraries(launcher_jpeg INTERFACE ${TURBOJPEG_STATIC})
