# cmake -DCODE=<code or "template"> -DSOURCE_DIR=<repository> -DWORK_DIR=<dir> -DMSGFMT=... -DMSGCMP=...
#       -DXGETTEXT=... -P check_translations.cmake
#
# The translation tests. For a language (po/<CODE>.po): Debian gettext's own check passes
# (msgfmt --check), every text of the template po/glimwick.pot and every text the code marks
# for translation has a translation that is neither empty nor fuzzy, and the file holds no text
# the template lacks. For "template": the template lists every text the code marks.
foreach(var CODE SOURCE_DIR WORK_DIR MSGFMT MSGCMP XGETTEXT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_translations.cmake: ${var} is not set")
  endif()
endforeach()

set(pot ${SOURCE_DIR}/po/glimwick.pot)
set(marked ${WORK_DIR}/marked-${CODE}.pot)
file(MAKE_DIRECTORY ${WORK_DIR})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what}:\n${out}${err}")
  endif()
endfunction()

# The texts the code marks: handed to tr() or trn(), or marked N_() where they cannot be yet.
include(${SOURCE_DIR}/cmake/layers.cmake)
set(globs "")
foreach(layer IN LISTS GLIMWICK_LAYERS)
  list(APPEND globs ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${globs})
list(SORT sources)
run("xgettext could not read the sources"
  ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword= --keyword=tr --keyword=N_ --keyword=trn:1,2
  --force-po --directory=${SOURCE_DIR} --output=${marked} ${sources})

if(CODE STREQUAL "template")
  run("po/glimwick.pot lacks texts the code marks for translation (add them, then to every po/*.po)"
    ${MSGCMP} --use-untranslated ${pot} ${marked})
  return()
endif()

set(po ${SOURCE_DIR}/po/${CODE}.po)
run("po/${CODE}.po fails msgfmt --check" ${MSGFMT} --check --output-file=${WORK_DIR}/${CODE}.mo ${po})
run("po/${CODE}.po lacks translations of texts in po/glimwick.pot (or has them fuzzy)" ${MSGCMP} ${po} ${pot})
run("po/${CODE}.po lacks translations of texts the code marks (or has them fuzzy)" ${MSGCMP} ${po} ${marked})
run("po/${CODE}.po holds texts po/glimwick.pot lacks" ${MSGCMP} --use-untranslated --use-fuzzy ${pot} ${po})
