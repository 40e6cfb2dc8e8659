# The launcher's one version. The project's VERSION and its stage give the text the footer
# shows ("0.7 Beta"), the Windows version resource's product version and the release archives'
# names ("glimwick-0.7-beta-..."). The build number that tells two builds of one version apart
# is the commit's (cmake/build_number.cmake), made when the build runs, not here.
set(GLIMWICK_VERSION_STAGE "Beta")
set(GLIMWICK_VERSION_TEXT "${PROJECT_VERSION} ${GLIMWICK_VERSION_STAGE}")
string(TOLOWER "${PROJECT_VERSION}-${GLIMWICK_VERSION_STAGE}" GLIMWICK_VERSION_FOR_FILES)

# The copyright line of LICENSE, once: the Windows version resource and the notices repeat it.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE GLIMWICK_COPYRIGHT LIMIT_COUNT 1 REGEX "^Copyright ")
if(NOT GLIMWICK_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()

set(GLIMWICK_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated/include)
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${GLIMWICK_GENERATED_INCLUDE_DIR}/glimwick/version.h @ONLY)
include_directories(${GLIMWICK_GENERATED_INCLUDE_DIR})
# For scripts/release.sh, which names the archives.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/release/version CONTENT "${GLIMWICK_VERSION_FOR_FILES}\n")
