# Helpers that keep the per-folder CMake files out of the way: sources are
# found by globbing, so adding a file never means editing a CMake list.

function(velmo_target_defaults target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# velmo_add_library(name folder [DEPS targets...] [EXCLUDE files...])
function(velmo_add_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    # Written only when its text changes: a rewrite would rebuild and relink
    # everything that depends on the library at every configure.
    file(CONFIGURE OUTPUT ${stub} CONTENT "// ${folder} has no sources yet.\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  velmo_target_defaults(${name})
  if(VELMO_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} PRIVATE ${VELMO_STD_PRECOMPILED_HEADERS})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Managed code (the engine's managed API and the game's scripts) may
  # touch the null page through a plain pointer: its loads and stores may
  # throw, so the null-page guard can raise NullReferenceException there.
  if(folder STREQUAL "Managed" OR folder STREQUAL "Game")
    target_compile_options(${name} PRIVATE -fnon-call-exceptions)
  endif()
  # The shell's files each name their own assertion unit; it is small.
  if(folder STREQUAL "Managed" OR folder STREQUAL "Game")
    velmo_unity_groups(${name} "${sources}" USING_DECLARATIONS)
  elseif(NOT folder STREQUAL "Classes")
    velmo_unity_groups(${name} "${sources}")
  endif()
endfunction()

# Programs link our libraries whole where static initialisers register
# something by name that nothing refers to: the managed classes and the
# game's scripts (found by name from scenes), the platform's frameworks and
# the shell's application delegate. The runtime registers its subsystems
# explicitly (RegisterEngineSubsystems, InitializeEngine), so it links as an
# ordinary archive: a program takes the runtime objects it uses.
function(velmo_link_whole target)
  set(files)
  foreach(lib IN LISTS ARGN)
    if(NOT lib STREQUAL "velmo_runtime")
      list(APPEND files "$<TARGET_FILE:${lib}>")
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
endfunction()

# The libraries a program needs when it uses the given top folder.
function(velmo_libraries_for top out)
  set(chain velmo_platform)
  if(top STREQUAL "Runtime")
    set(chain velmo_runtime velmo_platform)
  elseif(top STREQUAL "Managed")
    set(chain velmo_managed velmo_runtime velmo_platform)
  elseif(top STREQUAL "Game")
    set(chain velmo_game velmo_managed velmo_runtime velmo_platform)
  elseif(top STREQUAL "Classes" OR top STREQUAL "tools" OR top STREQUAL "bench")
    set(chain velmo_shell velmo_game velmo_managed velmo_runtime velmo_platform)
  endif()
  set(${out} ${chain} PARENT_SCOPE)
endfunction()
