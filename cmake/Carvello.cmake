# carvello_library(<subsystem> [DEPS <targets>...] [EXCLUDE <files>...])
# Builds every .cpp of the calling folder (and its subfolders) into the library carvello_<subsystem>,
# except the files named after EXCLUDE (relative to the folder: a program's main, say).
function(carvello_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  add_library(carvello_${name} STATIC ${sources})
  target_include_directories(carvello_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(carvello_${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY CARVELLO_LIBRARIES carvello_${name})
endfunction()
