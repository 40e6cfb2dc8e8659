# Lays out the package root next to the build: <build>/package/launcher holds the executable,
# the fallback font, the pictures, the shared libraries it needs and the notices of all of them
# (licenses/, cmake/notices.cmake); on Linux also the desktop entry and the icons it names
# (packaging/linux). It holds nothing else: what an earlier layout left there is removed, so
# the folder is exactly what a release archive ships (scripts/release.sh).
set(GLIMWICK_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
    "Fallback font copied into the package (Debian's fonts-dejavu-core)")

include(cmake/icons.cmake)
include(cmake/notices.cmake)
if(WIN32)
  include(cmake/windows_resources.cmake)
endif()

# The executable looks for its shared libraries beside itself and nowhere else, not in the
# build's dependency cache either.
set_target_properties(glimwick PROPERTIES BUILD_WITH_INSTALL_RPATH ON)

if(WIN32)
  set(sdl3_library $<TARGET_FILE:SDL3::SDL3-shared>)
else()
  # The executable asks for libSDL3.so.0 (its soname).
  set(sdl3_library $<TARGET_SONAME_FILE:SDL3::SDL3-shared>)
endif()
set(package_entries $<TARGET_FILE_NAME:glimwick> DejaVuSans.ttf background.png logo.png licenses)
if(WIN32)
  list(APPEND package_entries $<TARGET_FILE_NAME:SDL3::SDL3-shared>)
  foreach(dll IN LISTS GLIMWICK_FFMPEG_DLLS)
    get_filename_component(dll_name ${dll} NAME)
    list(APPEND package_entries ${dll_name})
  endforeach()
else()
  list(APPEND package_entries $<TARGET_SONAME_FILE_NAME:SDL3::SDL3-shared> glimwick.desktop
       install-desktop-entry.sh icons)
endif()
list(JOIN package_entries "|" package_entries)

set(platform_commands "")
if(WIN32)
  if(GLIMWICK_FFMPEG_DLLS)
    list(APPEND platform_commands
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLIMWICK_FFMPEG_DLLS} ${GLIMWICK_LAUNCHER_DIR}/)
  endif()
else()
  # The desktop entry and its icons in a hicolor theme of their own, which
  # install-desktop-entry.sh copies into the user's.
  set(theme ${GLIMWICK_LAUNCHER_DIR}/icons/hicolor)
  list(APPEND platform_commands
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/linux/glimwick.desktop
            ${CMAKE_SOURCE_DIR}/packaging/linux/install-desktop-entry.sh ${GLIMWICK_LAUNCHER_DIR}/
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${GLIMWICK_LAUNCHER_DIR}/icons
    COMMAND ${CMAKE_COMMAND} -E make_directory ${theme}/scalable/apps
    COMMAND ${CMAKE_COMMAND} -E copy ${GLIMWICK_ICON_SVG} ${theme}/scalable/apps/glimwick.svg)
  foreach(size IN LISTS GLIMWICK_HICOLOR_ICON_SIZES)
    list(APPEND platform_commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${theme}/${size}x${size}/apps
      COMMAND ${CMAKE_COMMAND} -E copy ${GLIMWICK_ICON_DIR}/glimwick-${size}.png ${theme}/${size}x${size}/apps/glimwick.png)
  endforeach()
endif()

add_custom_target(glimwick_package ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLIMWICK_LAUNCHER_DIR}
  COMMAND ${CMAKE_COMMAND} -DDIR=${GLIMWICK_LAUNCHER_DIR} -DKEEP=${package_entries}
          -P ${CMAKE_SOURCE_DIR}/cmake/prune_package.cmake
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLIMWICK_FONT_FILE} ${GLIMWICK_LAUNCHER_DIR}/DejaVuSans.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/background.png
          ${CMAKE_SOURCE_DIR}/assets/logo.png ${GLIMWICK_LAUNCHER_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sdl3_library} ${GLIMWICK_LAUNCHER_DIR}/
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GLIMWICK_LAUNCHER_DIR}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${GLIMWICK_NOTICES_DIR} ${GLIMWICK_LAUNCHER_DIR}/licenses
  ${platform_commands}
  COMMENT "Laying out the package in ${GLIMWICK_PACKAGE_DIR}"
  VERBATIM)
add_dependencies(glimwick_package glimwick glimwick_icons)
