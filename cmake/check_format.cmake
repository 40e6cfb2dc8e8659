# Fails when a source file is not laid out as .clang-format says. Run as a test:
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<clang-format> -P cmake/check_format.cmake
# To mend what it finds: clang-format -i <the files it names>
include(${SOURCE_DIR}/cmake/layers.cmake)
set(sources "")
foreach(folder ${GLIMWICK_LAYERS} tests bench fuzz)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.c)
  list(APPEND sources ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Files not laid out as .clang-format says:\n${report}")
endif()
