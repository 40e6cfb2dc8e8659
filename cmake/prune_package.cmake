# cmake -DDIR=<folder> -DKEEP=<name|name|...> -P prune_package.cmake
# Removes every entry of DIR whose name KEEP does not list, so a file an earlier layout of the
# package left there is never shipped.
cmake_minimum_required(VERSION 3.25)
foreach(var DIR KEEP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "prune_package.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" keep "${KEEP}")
file(GLOB entries RELATIVE ${DIR} ${DIR}/* ${DIR}/.*)
foreach(entry IN LISTS entries)
  if(NOT entry IN_LIST keep)
    message(STATUS "Removing ${entry}, which the package no longer holds")
    file(REMOVE_RECURSE ${DIR}/${entry})
  endif()
endforeach()
