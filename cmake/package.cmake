# Lays out the package root next to the build: <build>/package/launcher holds the executable,
# the fallback font, the pictures and the shared libraries it needs.
set(GLIMWICK_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
    "Fallback font copied into the package (Debian's fonts-dejavu-core)")

add_custom_target(glimwick_package ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMWICK_LAUNCHER_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLIMWICK_FONT_FILE} ${GLIMWICK_LAUNCHER_DIR}/DejaVuSans.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/background.png
          ${CMAKE_SOURCE_DIR}/assets/logo.png ${GLIMWICK_LAUNCHER_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:SDL3::SDL3-shared> ${GLIMWICK_LAUNCHER_DIR}/
  COMMENT "Laying out the package in ${GLIMWICK_PACKAGE_DIR}"
  VERBATIM)
if(NOT WIN32)
  # The executable looks for libSDL3.so.0 (its soname) beside itself.
  add_custom_command(TARGET glimwick_package POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_SONAME_FILE:SDL3::SDL3-shared> ${GLIMWICK_LAUNCHER_DIR}/
    VERBATIM)
endif()
if(WIN32 AND GLIMWICK_FFMPEG_DLLS)
  add_custom_command(TARGET glimwick_package POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLIMWICK_FFMPEG_DLLS} ${GLIMWICK_LAUNCHER_DIR}/
    VERBATIM)
endif()
add_dependencies(glimwick_package glimwick)
