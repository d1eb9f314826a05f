# carvello_library(<subsystem> [DEPS <targets>...])
# Builds every .cpp of the calling folder (and its subfolders) into the library carvello_<subsystem>.
function(carvello_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(carvello_${name} STATIC ${sources})
  target_include_directories(carvello_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(carvello_${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY CARVELLO_LIBRARIES carvello_${name})
endfunction()
