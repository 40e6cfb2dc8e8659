# Compiled-in assets: the controller picture's PNG bytes become the array kControllerPng
# (declared in assets/controller_png.h). The source is generated into the build tree at build
# time, so it follows assets/controller.png and is never committed.
set(GLIMWICK_CONTROLLER_PNG ${CMAKE_SOURCE_DIR}/assets/controller.png)
set(GLIMWICK_CONTROLLER_CPP ${CMAKE_BINARY_DIR}/generated/controller_png.cpp)

add_custom_command(
  OUTPUT ${GLIMWICK_CONTROLLER_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${GLIMWICK_CONTROLLER_PNG} -DOUTPUT=${GLIMWICK_CONTROLLER_CPP}
          -DSYMBOL=kControllerPng -DHEADER=assets/controller_png.h
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${GLIMWICK_CONTROLLER_PNG} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  COMMENT "Embedding assets/controller.png"
  VERBATIM)

add_library(glimwick_assets STATIC ${GLIMWICK_CONTROLLER_CPP})
target_include_directories(glimwick_assets PUBLIC ${CMAKE_SOURCE_DIR})
