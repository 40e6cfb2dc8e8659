# Third-party code: SDL3 from the bootstrap's cache, Dear ImGui compiled from its unpacked
# sources, FFmpeg from the system's packages. Nothing here is ever committed.
# scripts/env.sh exports both; the first configure remembers them in the cache.
set(GLIMWICK_SDL3_PREFIX "$ENV{GLIMWICK_SDL3_PREFIX}" CACHE PATH "SDL3 install prefix built by scripts/bootstrap.sh")
set(GLIMWICK_IMGUI_DIR "$ENV{GLIMWICK_IMGUI_DIR}" CACHE PATH "Dear ImGui sources unpacked by scripts/bootstrap.sh")
if(NOT GLIMWICK_IMGUI_DIR OR NOT EXISTS ${GLIMWICK_IMGUI_DIR}/imgui.cpp)
  message(FATAL_ERROR "Dear ImGui sources not found: run scripts/bootstrap.sh, or pass -DGLIMWICK_IMGUI_DIR=")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${GLIMWICK_SDL3_PREFIX})
find_package(SDL3 3.2 CONFIG REQUIRED COMPONENTS SDL3-shared)

add_library(glimwick_imgui STATIC
  ${GLIMWICK_IMGUI_DIR}/imgui.cpp
  ${GLIMWICK_IMGUI_DIR}/imgui_draw.cpp
  ${GLIMWICK_IMGUI_DIR}/imgui_tables.cpp
  ${GLIMWICK_IMGUI_DIR}/imgui_widgets.cpp
  ${GLIMWICK_IMGUI_DIR}/backends/imgui_impl_sdl3.cpp
  ${GLIMWICK_IMGUI_DIR}/backends/imgui_impl_sdlrenderer3.cpp
  ${CMAKE_SOURCE_DIR}/ui/gui_probe.cpp)
target_include_directories(glimwick_imgui SYSTEM PUBLIC ${GLIMWICK_IMGUI_DIR} ${GLIMWICK_IMGUI_DIR}/backends)
target_include_directories(glimwick_imgui PRIVATE ${CMAKE_SOURCE_DIR})
# The item hooks let the GUI tests find widgets by label; they cost nothing until a test
# switches them on (ui/gui_probe.cpp). The library's own ImVec2 and ImVec4 operators serve us
# too; nothing the library has marked obsolete may be used.
target_compile_definitions(glimwick_imgui PUBLIC IMGUI_ENABLE_TEST_ENGINE IMGUI_DISABLE_OBSOLETE_FUNCTIONS
  IMGUI_DEFINE_MATH_OPERATORS)
target_link_libraries(glimwick_imgui PUBLIC SDL3::SDL3)

if(NOT TARGET glimwick_ffmpeg)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavutil libswscale)
  add_library(glimwick_ffmpeg INTERFACE)
  target_link_libraries(glimwick_ffmpeg INTERFACE PkgConfig::FFMPEG)
  if(WIN32)
    # The package carries FFmpeg's DLLs; they lie in bin/ beside the import libraries' lib/.
    set(GLIMWICK_FFMPEG_DLLS "")
    foreach(dir IN LISTS FFMPEG_LIBRARY_DIRS)
      file(GLOB dlls ${dir}/../bin/*.dll)
      list(APPEND GLIMWICK_FFMPEG_DLLS ${dlls})
    endforeach()
    list(REMOVE_DUPLICATES GLIMWICK_FFMPEG_DLLS)
  endif()
endif()

# The system's own fonts, for characters the launcher's fonts lack: the desktop's font
# configuration (fontconfig) on Linux; Windows finds them in its fonts folder.
add_library(glimwick_system_fonts INTERFACE)
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  target_link_libraries(glimwick_system_fonts INTERFACE PkgConfig::FONTCONFIG)
endif()
