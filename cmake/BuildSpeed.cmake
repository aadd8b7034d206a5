# What keeps a clean build cheap (README, "Build time"). Each switch can be
# turned off on its own; none changes what is built or tested.
#
#   VELMO_SPLIT_DWARF  debug information in .dwo files beside the objects: the
#                      linker no longer copies it into every program (gdb
#                      reads it from the build folder).
#   VELMO_LINKER       the linker (-fuse-ld=...); lld when it is installed.

option(VELMO_SPLIT_DWARF "Keep debug information in .dwo files beside the objects" ON)
find_program(VELMO_LLD_PROGRAM ld.lld)
if(VELMO_LLD_PROGRAM)
  set(velmo_default_linker lld)
else()
  set(velmo_default_linker "")
endif()
set(VELMO_LINKER "${velmo_default_linker}" CACHE STRING "Linker for -fuse-ld= (lld, gold, bfd; empty: the compiler's default)")

# A static library's objects compile without waiting for the libraries it
# links: with few cores both jobs stay busy.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

if(VELMO_SPLIT_DWARF)
  add_compile_options(-gsplit-dwarf)
endif()
if(NOT VELMO_LINKER STREQUAL "")
  add_link_options(-fuse-ld=${VELMO_LINKER})
endif()

# Thin archives: the libraries only name their objects instead of copying
# them; programs link them whole anyway.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

