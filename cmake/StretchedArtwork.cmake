# The first edition's artwork as it shows at 96 DPI, Image1's 12015 × 9015
# twips, stretched on the build machine by the SDL back end's own picture
# code: both builds carry it ready-made, as most players see it at exactly
# that size. Gives EDITION1_STRETCHED_FILE (XRGB rows without padding), its
# _WIDTH and _HEIGHT, and the target edition1_stretched that makes it.
set(EDITION1_STRETCHED_WIDTH 801)
set(EDITION1_STRETCHED_HEIGHT 601)
set(EDITION1_STRETCHED_FILE ${PROJECT_BINARY_DIR}/artwork/edition1_801x601.xrgb)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(stretch_tool_dir ${PROJECT_BINARY_DIR}/stretch_picture)
  ExternalProject_Add(stretch_picture_tool
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/stretch_picture
    BINARY_DIR ${stretch_tool_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${stretch_tool_dir}/stretch_picture)
  set(stretch_tool ${stretch_tool_dir}/stretch_picture)
  set(stretch_tool_target stretch_picture_tool)
else()
  add_subdirectory(tools/stretch_picture)
  set(stretch_tool $<TARGET_FILE:stretch_picture>)
  set(stretch_tool_target stretch_picture)
endif()

add_custom_command(
  OUTPUT ${EDITION1_STRETCHED_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/artwork
  COMMAND ${stretch_tool} ${PROJECT_SOURCE_DIR}/assets/edition1.jpg ${EDITION1_STRETCHED_WIDTH}
          ${EDITION1_STRETCHED_HEIGHT} ${EDITION1_STRETCHED_FILE}
  DEPENDS ${stretch_tool_target} ${PROJECT_SOURCE_DIR}/assets/edition1.jpg
  COMMENT "Stretching the first edition's artwork to 801 × 601"
  VERBATIM)
add_custom_target(edition1_stretched DEPENDS ${EDITION1_STRETCHED_FILE})
