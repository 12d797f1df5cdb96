# Quoted includes name a header by its file name alone ("board.h"), so no two rooms may hold a
# header of the same name: the second would be found only because a quoted include searches the
# including file's own folder first. A header whose name another room already uses carries its
# room's name in front (sim/sim_settings.h beside app/settings.h).
function(zk_check_unique_headers)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${ARGN})
  set(seen "")
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    list(FIND seen ${name} at)
    if(NOT at EQUAL -1)
      list(GET seen_paths ${at} first)
      message(FATAL_ERROR "two headers named ${name}: ${first} and ${header}")
    endif()
    list(APPEND seen ${name})
    list(APPEND seen_paths ${header})
  endforeach()
endfunction()
