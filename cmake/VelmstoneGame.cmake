# Helpers for the game's folder libraries. A game folder's CMakeLists.txt calls
#   velmstone_game_library(<name> [EXCLUDE <regex>...])
# which builds every .cpp below the folder into the static library <name>. After all game
# folders are added, velmstone_finish_game_libraries() defines velmstone_game, the one target
# that programs and tests link: all folder libraries in one link group (they call each other),
# plus the engine, the puzzle core and the utilities.

define_property(GLOBAL PROPERTY VELMSTONE_GAME_LIBRARIES
  BRIEF_DOCS "Game folder libraries" FULL_DOCS "Static libraries linked into velmstone_game")

function(velmstone_game_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC velmstone_engine velmstone_puzzle velmstone_util)
  set_property(GLOBAL APPEND PROPERTY VELMSTONE_GAME_LIBRARIES ${name})
endfunction()

function(velmstone_finish_game_libraries)
  get_property(libs GLOBAL PROPERTY VELMSTONE_GAME_LIBRARIES)
  add_library(velmstone_game INTERFACE)
  target_include_directories(velmstone_game INTERFACE ${CMAKE_SOURCE_DIR}/src)
  if(libs)
    list(JOIN libs "," group)
    target_link_libraries(velmstone_game INTERFACE "$<LINK_GROUP:RESCAN,${group}>")
  endif()
  target_link_libraries(velmstone_game INTERFACE velmstone_engine velmstone_puzzle velmstone_util)
endfunction()
