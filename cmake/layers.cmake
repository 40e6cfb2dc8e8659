# The code's layers, lowest first: each is a folder of the source tree and one library that
# links only the layers below it that it names here. cmake/check_layers.cmake reads this same
# table, so an include that climbs a layer fails the test command as well as the link.
#
#   shell      main, start-up and shutdown, the frame, input routing, the chrome, the window
#   screens    one folder per screen: launcher/, options/, controls/
#   models     the run, the game folder, the pads, the loop and the disk, the bindings, the package
#   ui         Dear ImGui's stock widgets as the launcher wears them, colours, drawn text
#   settings images text fonts   the settings-file library; KavriPng; the languages and where
#              lines break; the faces and the system's fonts behind them
#   platform   the one door to the operating system
set(GLIMWICK_LAYERS platform settings images text fonts ui models screens shell)

# What each layer may include and link: every layer it stands on, named in full.
set(GLIMWICK_LAYER_platform_BELOW "")
set(GLIMWICK_LAYER_settings_BELOW platform)
set(GLIMWICK_LAYER_images_BELOW platform)
set(GLIMWICK_LAYER_text_BELOW platform)
set(GLIMWICK_LAYER_fonts_BELOW text platform)
set(GLIMWICK_LAYER_ui_BELOW fonts text images platform)
set(GLIMWICK_LAYER_models_BELOW settings images text platform)
set(GLIMWICK_LAYER_screens_BELOW models ui fonts text settings images platform)
set(GLIMWICK_LAYER_shell_BELOW screens models ui fonts text settings images platform)

# Includes a layer may not take even from below: the settings files know no GUI and no
# language; models say what happened and leave the words and the drawing to the screens.
set(GLIMWICK_LAYER_settings_FORBIDDEN "<imgui" "\"text/")
set(GLIMWICK_LAYER_models_FORBIDDEN "<imgui" "\"text/language.h\"")

# glimwick_add_layer(NAME): the library glimwick_NAME of every source below NAME/ (on Windows
# the platform's *_win32.cpp and elsewhere its *_posix.cpp), linking the layers below it and
# GLIMWICK_LAYER_NAME_LIBS.
function(glimwick_add_layer layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/shell/main\\.cpp$|/ui/gui_probe\\.cpp$")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  add_library(glimwick_${layer} STATIC ${sources})
  target_include_directories(glimwick_${layer} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(glimwick_${layer} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
  foreach(below IN LISTS GLIMWICK_LAYER_${layer}_BELOW)
    target_link_libraries(glimwick_${layer} PUBLIC glimwick_${below})
  endforeach()
  target_link_libraries(glimwick_${layer} PUBLIC ${GLIMWICK_LAYER_${layer}_LIBS})
endfunction()
