# cmake -DNM=<nm> -DLIBRARY=<archive> -DREGISTRATION=<function> -DOUTPUT=<file.cpp>
#       [-DWEAK_USERS=<archive|archive...>] [-DALSO=<function>] -P ClassTable.cmake
# Writes a library's table: the function REGISTRATION, which registers every
# managed class the library's objects define (their accessors, NABRIX_DEFINE_*
# in Platform/Nabrix/Metadata.h) and the generic instances they make
# (NABRIX_GENERIC_INSTANCES). Read from the built objects, so no class can be
# left out of it; calling it is what makes a program link the objects that
# define them. The table also refers to what the library defines for the
# declarations the WEAK_USERS archives reach weakly (the shell's services the
# engine calls when a shell is there): a weak reference alone never makes a
# program link the object that defines it. ALSO names a registration of the
# library's own that the table's calls first.
execute_process(COMMAND ${NM} --defined-only --extern-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(accessors)
foreach(line IN LISTS lines)
  # "name T address size": code defined here (template instances are weak,
  # made on first use, and not listed).
  if(line MATCHES "^(_ZN[A-Za-z0-9_]+) T ")
    set(name ${CMAKE_MATCH_1})
    if(name MATCHES "11StaticClassEv$" OR name MATCHES "^_ZN6nabrix7ClassOfI.*3GetEv$"
       OR name MATCHES "^_ZN24nabrix_generic_instances")
      list(APPEND accessors ${name})
    endif()
  endif()
endforeach()
set(kept)
if(WEAK_USERS)
  string(REPLACE "|" ";" WEAK_USERS "${WEAK_USERS}")
  set(weak)
  foreach(user IN LISTS WEAK_USERS)
    execute_process(COMMAND ${NM} --undefined-only --format=posix ${user}
      OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${NM} could not read ${user}")
    endif()
    string(REPLACE "\n" ";" undefined_lines "${undefined}")
    foreach(entry IN LISTS undefined_lines)
      if(entry MATCHES "^([A-Za-z0-9_.]+) w")
        list(APPEND weak ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  foreach(line IN LISTS lines)
    # Definitions of weakly declared functions are weak themselves.
    if(line MATCHES "^([A-Za-z0-9_.]+) [TW] ")
      list(FIND weak ${CMAKE_MATCH_1} at)
      if(at GREATER -1)
        list(APPEND kept ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES kept)
  list(SORT kept)
endif()
list(REMOVE_DUPLICATES accessors)
list(SORT accessors)
get_filename_component(library_name ${LIBRARY} NAME)
string(CONCAT content "// Generated from the objects of ${library_name} by cmake/ClassTable.cmake.\n"
  "#include <cstddef>\n\nnamespace nabrix\n{\nstruct Class;\nusing ClassGetter = Class* (*)();\n"
  "void RegisterClassTable(const ClassGetter* getters, size_t count);\n} // namespace nabrix\n\n"
  "// By their linker names.\n")
set(index 0)
set(entries "")
foreach(name IN LISTS accessors)
  string(APPEND content "nabrix::Class* velmoClass${index}() __asm__(\"${name}\");\n")
  string(APPEND entries "        &velmoClass${index},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(class_count ${index})
set(index 0)
set(kept_entries "")
foreach(name IN LISTS kept)
  string(APPEND content "extern \"C\" void velmoKept${index}() __asm__(\"${name}\");\n")
  string(APPEND kept_entries "    &velmoKept${index},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index GREATER 0)
  string(APPEND content "\n// What the library defines for weak declarations elsewhere, kept in every\n"
    "// program that registers the library.\n[[gnu::used]] static void (*const kKept[])() = {\n${kept_entries}};\n")
endif()
if(ALSO)
  string(APPEND content "\nvoid ${ALSO}();\n")
endif()
string(APPEND content "\nvoid ${REGISTRATION}()\n{\n")
if(ALSO)
  string(APPEND content "    ${ALSO}();\n")
endif()
if(class_count GREATER 0)
  string(APPEND content "    static const nabrix::ClassGetter kClasses[] = {\n${entries}    };\n"
    "    nabrix::RegisterClassTable(kClasses, sizeof(kClasses) / sizeof(kClasses[0]));\n")
endif()
string(APPEND content "}\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
