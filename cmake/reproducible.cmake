# What the build writes into the launcher's binaries depends on the sources and the tools
# alone, never on where the trees lie or when the build ran: two builds of one commit in
# different directories give the same bytes, which scripts/test-release.sh checks on the
# release archives.
#
# Flags go into CMAKE_<LANG>_FLAGS rather than onto targets, so every target of this directory
# and below gets them, whenever it was made (Dear ImGui's library is made before this runs).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

# __FILE__ and the debug information name files under fixed names. The build tree comes
# last, as the compiler takes the last map that fits and build/ lies inside the source tree;
# with the build tree as "." and the sources as "..", a debugger started in build/ still finds
# every source.
set(GLIMWICK_PREFIX_MAPS ${CMAKE_SOURCE_DIR}=..)
foreach(dependency_dir IN ITEMS ${GLIMWICK_IMGUI_DIR} ${GLIMWICK_SDL3_PREFIX} ${GLIMWICK_WIN64_PREFIXES})
  get_filename_component(dependency_name ${dependency_dir} NAME)
  list(APPEND GLIMWICK_PREFIX_MAPS ${dependency_dir}=${dependency_name})
endforeach()
list(APPEND GLIMWICK_PREFIX_MAPS ${CMAKE_BINARY_DIR}=.)
foreach(map IN LISTS GLIMWICK_PREFIX_MAPS)
  # Quoted for the shell that runs the compile commands: a folder name may hold spaces.
  string(APPEND CMAKE_C_FLAGS " \"-ffile-prefix-map=${map}\"")
  string(APPEND CMAKE_CXX_FLAGS " \"-ffile-prefix-map=${map}\"")
endforeach()

if(MINGW)
  # A PE header carries its link time unless told not to.
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--no-insert-timestamp")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-insert-timestamp")
endif()
