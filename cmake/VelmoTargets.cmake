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

# A library's table (cmake/ClassTable.cmake): the function `registration`,
# written from the library's built objects, registers every managed class
# they define, refers to what they define for weak declarations in the
# other libraries and runs the library's own registration named by ALSO. It lives in a library of its own, <library>_table, linked
# before the library; the library's sources leave no accessors of their own
# in the program (NABRIX_LIBRARY_CLASS_TABLE).
function(velmo_add_library_table library registration)
  cmake_parse_arguments(ARG "" "ALSO" "" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${library}_table.cpp)
  set(users)
  foreach(user velmo_platform velmo_runtime velmo_managed velmo_game)
    if(NOT user STREQUAL library)
      list(APPEND users "$<TARGET_FILE:${user}>")
    endif()
  endforeach()
  list(JOIN users "|" users)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} "-DNM=${CMAKE_NM}" "-DLIBRARY=$<TARGET_FILE:${library}>" "-DREGISTRATION=${registration}"
            "-DOUTPUT=${out}" "-DWEAK_USERS=${users}" "-DALSO=${ARG_ALSO}" -P ${PROJECT_SOURCE_DIR}/cmake/ClassTable.cmake
    DEPENDS ${library} velmo_platform velmo_runtime velmo_managed velmo_game ${PROJECT_SOURCE_DIR}/cmake/ClassTable.cmake
    COMMENT "Writing the table of ${library}"
    VERBATIM)
  add_library(${library}_table STATIC ${out})
  target_link_libraries(${library}_table PUBLIC ${library})
  target_compile_definitions(${library} PRIVATE NABRIX_LIBRARY_CLASS_TABLE)
endfunction()

# Links a program with our libraries as ordinary archives: it takes the
# objects it uses. What is found only by name (managed classes and game
# scripts that scenes name, the platform's frameworks, the shell's
# application delegate) no static initialiser registers: the program's build
# writes RegisterProgramLibraries (Platform/Host/ProgramLibraries.h), which
# calls each linked library's registration, lowest layer first; calling it
# links the library's table and through it everything the table names.
set(VELMO_LIBRARY_REGISTRATIONS
  velmo_platform "frameworks" RegisterFrameworkClasses
  velmo_managed "managed classes" RegisterManagedClasses
  velmo_game "game scripts" RegisterGameScripts
  velmo_shell "application delegate" RegisterShell)
function(velmo_link_program target)
  set(libraries)
  set(declarations "")
  set(rows "")
  set(registrations ${VELMO_LIBRARY_REGISTRATIONS})
  while(registrations)
    list(POP_FRONT registrations library name registration)
    if(library IN_LIST ARGN)
      string(APPEND declarations "void ${registration}();\n")
      string(APPEND rows "        {\"${name}\", &${registration}},\n")
      if(TARGET ${library}_table)
        list(APPEND libraries ${library}_table)
      endif()
    endif()
  endwhile()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_libraries.cpp)
  string(CONCAT content "// Written by velmo_link_program (cmake/VelmoTargets.cmake) from the libraries ${target} links.\n"
    "#include \"Platform/Host/ProgramLibraryList.h\"\n\n${declarations}\nvoid RegisterProgramLibraries()\n{\n")
  if(rows STREQUAL "")
    string(APPEND content "    RegisterLibraries(nullptr, 0);\n}\n")
  else()
    string(APPEND content "    static const ProgramLibrary kLibraries[] = {\n${rows}    };\n"
      "    RegisterLibraries(kLibraries, sizeof(kLibraries) / sizeof(kLibraries[0]));\n}\n")
  endif()
  file(CONFIGURE OUTPUT ${out} CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_link_libraries(${target} PRIVATE ${libraries} ${ARGN})
  velmo_sanitizer_defaults(${target})
endfunction()

# A program's run-time defaults for the sanitizer it is built with (the
# leak checker's in AddressSanitizer builds; see the file).
function(velmo_sanitizer_defaults target)
  if(VELMO_SANITIZE MATCHES "address")
    set(source ${PROJECT_SOURCE_DIR}/cmake/AddressSanitizerDefaults.cpp)
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The former name of velmo_link_program.
function(velmo_link_whole target)
  velmo_link_program(${target} ${ARGN})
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
