# The Windows executable's resources, compiled with MinGW's windres: the icon (rendered by
# cmake/icons.cmake and packed with icoutils' icotool), the version resource from the one
# version (cmake/version.cmake) and the build number, and the manifest
# (packaging/windows/glimwick.manifest).
find_program(GLIMWICK_ICOTOOL icotool)
if(NOT GLIMWICK_ICOTOOL)
  message(FATAL_ERROR "icotool is missing: run scripts/bootstrap.sh (it installs icoutils)")
endif()
enable_language(RC)

set(resources_dir ${CMAKE_BINARY_DIR}/generated/windows)
set(GLIMWICK_ICO ${resources_dir}/glimwick.ico)
set(GLIMWICK_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/glimwick.manifest)
set(GLIMWICK_BUILD_NUMBER_HEADER ${GLIMWICK_GENERATED_INCLUDE_DIR}/glimwick/build_number.h)

# Each size as its own image; 256 px as PNG inside the icon, as Windows has read it since Vista.
set(ico_images "")
set(ico_inputs "")
foreach(size IN LISTS GLIMWICK_WINDOWS_ICON_SIZES)
  set(png ${GLIMWICK_ICON_DIR}/glimwick-${size}.png)
  list(APPEND ico_inputs ${png})
  if(size EQUAL 256)
    list(APPEND ico_images --raw=${png})
  else()
    list(APPEND ico_images ${png})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${GLIMWICK_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${resources_dir}
  COMMAND ${GLIMWICK_ICOTOOL} --create --output=${GLIMWICK_ICO} ${ico_images}
  DEPENDS ${ico_inputs}
  COMMENT "Packing glimwick.ico"
  VERBATIM)

# Asked again at every build, as the commit changes without CMake knowing; the header changes
# only with it.
add_custom_target(glimwick_build_number
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${GLIMWICK_BUILD_NUMBER_HEADER}
          -DVERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
          -P ${CMAKE_SOURCE_DIR}/cmake/build_number.cmake
  BYPRODUCTS ${GLIMWICK_BUILD_NUMBER_HEADER}
  COMMENT "Reading the build number"
  VERBATIM)

# A pre-release stage ("Beta") is flagged so in the file's properties.
if(GLIMWICK_VERSION_STAGE)
  set(GLIMWICK_VERSION_FILE_FLAGS VS_FF_PRERELEASE)
else()
  set(GLIMWICK_VERSION_FILE_FLAGS 0)
endif()
string(REGEX REPLACE "^Copyright (\\([cC]\\) )?[0-9, -]+ " "" GLIMWICK_COPYRIGHT_HOLDER "${GLIMWICK_COPYRIGHT}")
set(GLIMWICK_RC ${resources_dir}/glimwick.rc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/glimwick.rc.in ${GLIMWICK_RC} @ONLY)

target_sources(glimwick PRIVATE ${GLIMWICK_RC})
# windres reads these itself; the build does not see them through the script.
set_source_files_properties(${GLIMWICK_RC} PROPERTIES
  OBJECT_DEPENDS "${GLIMWICK_ICO};${GLIMWICK_MANIFEST};${GLIMWICK_BUILD_NUMBER_HEADER}")
add_dependencies(glimwick glimwick_build_number)
