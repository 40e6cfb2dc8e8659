# The notices of everything a package ships, written into <build>/licenses when CMake runs and
# copied into the package's launcher/licenses by cmake/package.cmake.
#
# Each notice is made from the Debian package's own copyright file: the binary package's
# /usr/share/doc/<package>/copyright for what the build links or copies from the system (found
# with dpkg from the very file used), and the source package's debian/copyright, which the
# bootstrap keeps beside SDL3, Dear ImGui and FFmpeg when it builds or unpacks them. Licence
# texts a notice only names (Debian keeps them in /usr/share/common-licenses, which a Windows
# machine lacks) go beside it. licenses/README.txt names, for each file of the package, every
# text that goes with it; tests/release/check_archive.sh holds a release archive against it.
#
# Linux and Windows ship different things: the Linux package leans on the system's FFmpeg and
# C++ runtime, while the Windows one carries FFmpeg's DLLs (with zlib inside) and links the
# GCC and MinGW-w64 runtimes into every executable and DLL.

set(GLIMWICK_NOTICES_DIR ${CMAKE_BINARY_DIR}/licenses)
file(REMOVE_RECURSE ${GLIMWICK_NOTICES_DIR})
file(MAKE_DIRECTORY ${GLIMWICK_NOTICES_DIR})

# glimwick_debian_package_of(FILE OUT_NAME OUT_VERSION): the Debian package that installed FILE.
function(glimwick_debian_package_of file out_name out_version)
  get_filename_component(real ${file} REALPATH)
  foreach(candidate IN ITEMS ${file} ${real})
    execute_process(COMMAND dpkg-query --search ${candidate} OUTPUT_VARIABLE found
                    RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed)
      break()
    endif()
  endforeach()
  if(failed OR NOT found MATCHES "^([^:, ]+)(:[a-z0-9]+)?: ")
    message(FATAL_ERROR "notices: no Debian package owns ${file}; its notice cannot be found")
  endif()
  set(package ${CMAKE_MATCH_1})
  execute_process(COMMAND dpkg-query --show --showformat=\${Version} ${package} OUTPUT_VARIABLE version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out_name} ${package} PARENT_SCOPE)
  set(${out_version} ${version} PARENT_SCOPE)
endfunction()

# glimwick_read_source(DIR PREFIX): the variables PREFIX_package, PREFIX_version, ... from the
# source.txt the bootstrap wrote into DIR (scripts/lib.sh, record_source), and
# PREFIX_copyright, the path of the copyright file beside it.
function(glimwick_read_source dir prefix)
  if(NOT EXISTS ${dir}/source.txt OR NOT EXISTS ${dir}/copyright)
    message(FATAL_ERROR "notices: ${dir} lacks the source package's record: run scripts/bootstrap.sh")
  endif()
  file(STRINGS ${dir}/source.txt lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([a-z]+)=(.*)$")
      set(${prefix}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endif()
  endforeach()
  set(${prefix}_copyright ${dir}/copyright PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/source.txt ${dir}/copyright)
endfunction()

# glimwick_notice(NAME TITLE HEAD [LABEL FILE]...): writes licenses/NAME.txt, TITLE
# over HEAD (what it is, where it came from) and then each FILE under its LABEL.
function(glimwick_notice name title head)
  set(text "${title}\n")
  string(REGEX REPLACE "." "=" underline "${title}")
  string(APPEND text "${underline}\n\n${head}\n")
  set(parts ${ARGN})
  list(LENGTH parts count)
  while(count GREATER 0)
    list(POP_FRONT parts label file)
    file(READ ${file} body)
    string(APPEND text "\n---- ${label} ----\n\n${body}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    list(LENGTH parts count)
  endwhile()
  file(WRITE ${GLIMWICK_NOTICES_DIR}/${name}.txt "${text}")
endfunction()

# A licence text from /usr/share/common-licenses, as licenses/NAME.txt.
function(glimwick_licence_text name)
  configure_file(/usr/share/common-licenses/${name} ${GLIMWICK_NOTICES_DIR}/${name}.txt COPYONLY)
endfunction()

# The notice of a file the build takes from the system as it is: FILE's package's copyright.
function(glimwick_system_notice name title what file)
  glimwick_debian_package_of(${file} package version)
  glimwick_notice(${name} "${title}" "${what}\nFrom Debian's package ${package}, version ${version}."
    "/usr/share/doc/${package}/copyright" /usr/share/doc/${package}/copyright)
endfunction()

# ---- what both packages ship ----

glimwick_notice(glimwick "Glimwick" "The launcher itself, its pictures and its icons." LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

# Dear ImGui is compiled into the executable. The bootstrap's Debian sources carry the source
# package's notice; another release (GLIMWICK_IMGUI_DIR) its own licence file.
if(EXISTS ${GLIMWICK_IMGUI_DIR}/debian-source/source.txt)
  glimwick_read_source(${GLIMWICK_IMGUI_DIR}/debian-source imgui)
  glimwick_notice(Dear-ImGui "Dear ImGui" "Compiled into the launcher's executable, from the upstream source
(${imgui_orig}) of Debian's source package ${imgui_package}, version ${imgui_version}.
On a Debian machine with source packages enabled: apt-get source ${imgui_package}=${imgui_version}"
    "debian/copyright of ${imgui_package} ${imgui_version}" ${imgui_copyright})
else()
  glimwick_notice(Dear-ImGui "Dear ImGui" "Compiled into the launcher's executable."
    "LICENSE.txt" ${GLIMWICK_IMGUI_DIR}/LICENSE.txt)
endif()

glimwick_read_source(${GLIMWICK_SDL3_PREFIX}/share/doc/libsdl3 sdl3)
glimwick_notice(SDL3 "SDL3" "The window, input and drawing library beside the launcher, built unchanged from the
upstream source (${sdl3_orig}) of Debian's source package ${sdl3_package}, version ${sdl3_version}.
On a Debian machine with source packages enabled: apt-get source ${sdl3_package}=${sdl3_version}"
  "debian/copyright of ${sdl3_package} ${sdl3_version}" ${sdl3_copyright})

glimwick_system_notice(DejaVu-fonts "DejaVu fonts" "DejaVuSans.ttf, the launcher's fallback font." ${GLIMWICK_FONT_FILE})

# Which texts go with each file of the package, as licenses/README.txt lists them.
set(GLIMWICK_OWN_FILES background.png logo.png)
set(executable_notices glimwick.txt Dear-ImGui.txt)
set(sdl3_notices SDL3.txt)

# ---- what only the Windows package ships ----

if(WIN32)
  # FFmpeg's DLLs, from the bootstrap's cross build of the machine's release's ffmpeg source.
  list(GET GLIMWICK_FFMPEG_DLLS 0 first_ffmpeg_dll)
  get_filename_component(ffmpeg_prefix ${first_ffmpeg_dll}/../.. ABSOLUTE)
  glimwick_read_source(${ffmpeg_prefix}/share/doc/ffmpeg ffmpeg)
  set(ffmpeg_dll_names "")
  foreach(dll IN LISTS GLIMWICK_FFMPEG_DLLS)
    get_filename_component(dll_name ${dll} NAME)
    list(APPEND ffmpeg_dll_names ${dll_name})
  endforeach()
  list(JOIN ffmpeg_dll_names ", " ffmpeg_dll_list)
  string(REGEX REPLACE "^[0-9]+:" "" ffmpeg_upstream_version "${ffmpeg_version}")
  string(REGEX REPLACE "-[^-]*$" "" ffmpeg_upstream_version "${ffmpeg_upstream_version}")
  # One option to a line, as a shell would take it.
  string(REPLACE " --" " \\\n      --" ffmpeg_configure_lines "${ffmpeg_configure}")
  glimwick_notice(FFmpeg "FFmpeg ${ffmpeg_upstream_version}" "${ffmpeg_dll_list}:
FFmpeg's libavcodec (with only its PNG decoder), libavutil and libswscale, as DLLs that the
launcher loads.

These libraries are licensed under the GNU Lesser General Public License, version 2.1 or
(at your option) any later version; its text is in LGPL-2.1.txt beside this file. You may
replace them with your own build of FFmpeg ${ffmpeg_upstream_version} (or of another release
whose DLLs have these names) and the launcher will use it.

Built unchanged from the upstream source (${ffmpeg_orig}) of Debian's source package
${ffmpeg_package}, version ${ffmpeg_version}. To get that source on a Debian machine with
source packages enabled:

    apt-get source ${ffmpeg_package}=${ffmpeg_version}

Configured for 64-bit Windows with MinGW-w64, the GCC and MinGW-w64 runtimes linked in
statically (see GCC-runtime.txt and MinGW-w64-runtime.txt), zlib from Debian's package
${ffmpeg_zlib} linked into libavcodec (see zlib.txt):

    ${ffmpeg_configure_lines}

then built with `make` and installed with `make install`."
    "debian/copyright of ${ffmpeg_package} ${ffmpeg_version}" ${ffmpeg_copyright})
  glimwick_licence_text(LGPL-2.1)

  # What MinGW-w64's GCC links into every executable and DLL.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a OUTPUT_VARIABLE libstdcxx
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc.a OUTPUT_VARIABLE libgcc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread.a OUTPUT_VARIABLE libwinpthread
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  glimwick_debian_package_of(${libgcc} gcc_package gcc_version)
  glimwick_debian_package_of(${libstdcxx} gxx_package gxx_version)
  set(gcc_head "libgcc and libstdc++, GCC's runtime libraries, linked into glimwick.exe, and libgcc
into the DLLs beside it. They are under the GNU General Public License version 3 (GPL-3.txt
beside this file) with the GCC Runtime Library Exception, which the copyright file below
quotes: programs compiled with GCC may carry them under terms of their own.
From Debian's packages ${gcc_package} ${gcc_version}
and ${gxx_package} ${gxx_version}.")
  set(gcc_parts "/usr/share/doc/${gcc_package}/copyright" /usr/share/doc/${gcc_package}/copyright)
  file(SHA256 /usr/share/doc/${gcc_package}/copyright gcc_copyright_digest)
  file(SHA256 /usr/share/doc/${gxx_package}/copyright gxx_copyright_digest)
  if(NOT gcc_copyright_digest STREQUAL gxx_copyright_digest)
    list(APPEND gcc_parts "/usr/share/doc/${gxx_package}/copyright" /usr/share/doc/${gxx_package}/copyright)
  endif()
  glimwick_notice(GCC-runtime "GCC runtime libraries" "${gcc_head}" ${gcc_parts})
  glimwick_licence_text(GPL-3)

  glimwick_debian_package_of(${libwinpthread} mingw_package mingw_version)
  glimwick_notice(MinGW-w64-runtime "MinGW-w64 runtime" "The MinGW-w64 C runtime's start-up code and helpers and its POSIX threads library
(winpthreads), linked into glimwick.exe and the DLLs beside it. Their notices are in the
copyright file below (winpthreads under \"Files: mingw-w64-libraries/winpthreads/*\").
From Debian's package ${mingw_package} ${mingw_version}."
    "/usr/share/doc/${mingw_package}/copyright" /usr/share/doc/${mingw_package}/copyright)

  glimwick_system_notice(zlib "zlib" "Linked into avcodec-*.dll (FFmpeg's PNG decoder inflates with it)."
    /usr/${GLIMWICK_MINGW_TRIPLE}/lib/libz.a)

  set(runtime_notices GCC-runtime.txt GPL-3.txt MinGW-w64-runtime.txt)
  list(APPEND executable_notices ${runtime_notices})
  list(APPEND sdl3_notices ${runtime_notices})
  set(ffmpeg_notices FFmpeg.txt LGPL-2.1.txt ${runtime_notices})
endif()

# ---- licenses/README.txt ----

set(coverage "")
# glimwick_covers(FILES NOTICE...): each of FILES (a list; a name may end in "/*" for a whole
# folder) goes with each NOTICE.
function(glimwick_covers files)
  list(JOIN ARGN ", " notices_text)
  foreach(file IN LISTS files)
    string(APPEND coverage "${file}: ${notices_text}\n")
  endforeach()
  set(coverage "${coverage}" PARENT_SCOPE)
endfunction()
glimwick_covers("$<TARGET_FILE_NAME:glimwick>" ${executable_notices})
if(WIN32)
  glimwick_covers("$<TARGET_FILE_NAME:SDL3::SDL3-shared>" ${sdl3_notices})
  foreach(dll_name IN LISTS ffmpeg_dll_names)
    if(dll_name MATCHES "^avcodec")
      glimwick_covers(${dll_name} FFmpeg.txt LGPL-2.1.txt zlib.txt ${runtime_notices})
    else()
      glimwick_covers(${dll_name} ${ffmpeg_notices})
    endif()
  endforeach()
  set(platform_name "Windows (x64)")
else()
  glimwick_covers("$<TARGET_SONAME_FILE_NAME:SDL3::SDL3-shared>" ${sdl3_notices})
  list(APPEND GLIMWICK_OWN_FILES glimwick.desktop install-desktop-entry.sh "icons/*")
  set(platform_name "Linux (x86-64)")
endif()
glimwick_covers(DejaVuSans.ttf DejaVu-fonts.txt)
glimwick_covers("${GLIMWICK_OWN_FILES}" glimwick.txt)

file(GENERATE OUTPUT ${GLIMWICK_NOTICES_DIR}/README.txt CONTENT
"Glimwick ${GLIMWICK_VERSION_TEXT} for ${platform_name}: who may copy what this folder holds

Glimwick is free software under the MIT licence (glimwick.txt). It ships with the works of
others, each under its own licence. Each line below names a file of this folder (one level up
from here) and, after the colon, the texts in this folder that go with it: its notices and
the licences they refer to.

${coverage}")
