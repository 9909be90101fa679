# With LAUNCHER_REPRODUCIBLE, two builds of the same commit give the same
# executables wherever they are made: no source or build folder in them
# (assertion messages, debug info), and no link time in a PE header. ld's
# build-id is a hash of the linked contents, so it follows from the rest.
if(NOT LAUNCHER_REPRODUCIBLE)
  return()
endif()
# The release builds' folders lie inside the source tree: whichever map
# applies, a path comes out relative and the same in every checkout.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
                    $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
