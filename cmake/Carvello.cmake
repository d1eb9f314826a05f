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

# carvello_ui_library(<name> FOLDER <folder> [DEPS <targets>...])
# The user-interface code of a subsystem: every .cpp and .h of FOLDER (relative to the calling
# folder) into the library carvello_<name>, the only kind of library that links Qt Widgets. The
# subsystem's own library leaves the folder out (its EXCLUDE names carvello_ui_sources(FOLDER));
# a test that includes a header of the folder links this library.
function(carvello_ui_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.h")
  add_library(carvello_${name} STATIC ${sources})
  target_include_directories(carvello_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(carvello_${name} PUBLIC ${ARG_DEPS})
  file(RELATIVE_PATH prefix "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}")
  set_property(GLOBAL APPEND PROPERTY CARVELLO_UI_LIBRARIES "${prefix}/=carvello_${name}")
endfunction()

# carvello_ui_sources(<variable> <folder>): the sources of a user-interface folder relative to the
# calling folder, for the subsystem library's EXCLUDE.
function(carvello_ui_sources variable folder)
  file(GLOB_RECURSE sources RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
