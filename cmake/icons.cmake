# The launcher's icon, rendered when the build runs from assets/icon.svg with rsvg-convert
# (Debian's librsvg2-bin); nothing rendered from it is committed. From the one set of sizes:
#  - the window's own icon, compiled into the program (kWindowIconPng, assets/window_icon_png.h),
#  - the Linux package's hicolor icons beside its desktop entry (cmake/package.cmake),
#  - on Windows, glimwick.ico for the executable's resources (cmake/windows_resources.cmake).
find_program(GLIMWICK_RSVG_CONVERT rsvg-convert)
if(NOT GLIMWICK_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: run scripts/bootstrap.sh (it installs librsvg2-bin)")
endif()

set(GLIMWICK_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/icon.svg)
# Every size anything asks for: the hicolor theme's usual ones, and Windows' 20 and 40 (small
# and large icons at 125 %) besides.
set(GLIMWICK_ICON_SIZES 16 20 24 32 40 48 64 128 256)
set(GLIMWICK_HICOLOR_ICON_SIZES 16 24 32 48 64 128 256)
set(GLIMWICK_WINDOWS_ICON_SIZES 16 20 24 32 40 48 64 256)
# The window's icon: what a task bar or dock scales to its own size, sharp up to 200 %.
set(GLIMWICK_WINDOW_ICON_SIZE 64)

set(GLIMWICK_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs "")
set(render_commands "")
foreach(size IN LISTS GLIMWICK_ICON_SIZES)
  set(png ${GLIMWICK_ICON_DIR}/glimwick-${size}.png)
  list(APPEND icon_pngs ${png})
  list(APPEND render_commands COMMAND ${GLIMWICK_RSVG_CONVERT} --format=png --width=${size} --height=${size}
       --output=${png} ${GLIMWICK_ICON_SVG})
endforeach()
add_custom_command(
  OUTPUT ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMWICK_ICON_DIR}
  ${render_commands}
  DEPENDS ${GLIMWICK_ICON_SVG}
  COMMENT "Rendering the icon from assets/icon.svg"
  VERBATIM)
add_custom_target(glimwick_icons DEPENDS ${icon_pngs})

set(GLIMWICK_WINDOW_ICON_CPP ${CMAKE_BINARY_DIR}/generated/window_icon_png.cpp)
add_custom_command(
  OUTPUT ${GLIMWICK_WINDOW_ICON_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${GLIMWICK_ICON_DIR}/glimwick-${GLIMWICK_WINDOW_ICON_SIZE}.png
          -DOUTPUT=${GLIMWICK_WINDOW_ICON_CPP} -DSYMBOL=kWindowIconPng -DHEADER=assets/window_icon_png.h
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${GLIMWICK_ICON_DIR}/glimwick-${GLIMWICK_WINDOW_ICON_SIZE}.png ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  COMMENT "Embedding the window's icon"
  VERBATIM)
target_sources(glimwick_assets PRIVATE ${GLIMWICK_WINDOW_ICON_CPP})
