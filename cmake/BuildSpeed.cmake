# What keeps a clean build cheap (README, "Build time"). Each switch can be
# turned off on its own; none changes what is built or tested.
#
#   VELMO_SPLIT_DWARF  debug information in .dwo files beside the objects: the
#                      linker no longer copies it into every program (gdb
#                      reads it from the build folder). Off in sanitizer
#                      builds: their reports read file:line from the program
#                      itself and give none from .dwo files.
#   VELMO_LINKER       the linker (-fuse-ld=...); lld when it is installed.
#   (sanitized builds)  debug sections compressed in objects and programs.

# Debug information of the libraries, the player and the tools: line tables
# and function names (-g1), which every stack, sanitizer report, perf
# profile and gdb backtrace needs. Variable locations (-g) cost about a
# quarter of an -O2 compile and serve a debugging session, not a build or a
# test run: -DVELMO_DEBUG_INFO=-g for one (an empty value keeps the build
# type's flags). The test programs' and benchmarks' own files have settings
# of their own (VELMO_TEST_DEBUG_INFO, VELMO_BENCH_DEBUG_INFO).
set(VELMO_DEBUG_INFO "-g1" CACHE STRING "Debug information flag in RelWithDebInfo builds (empty: the build type's -g)")
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" AND NOT VELMO_DEBUG_INFO STREQUAL "")
  add_compile_options(${VELMO_DEBUG_INFO})
endif()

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

if(VELMO_SPLIT_DWARF AND NOT VELMO_SANITIZE STREQUAL "")
  message(STATUS "VELMO_SANITIZE=${VELMO_SANITIZE}: split debug information off, so reports carry file:line")
  set(VELMO_SPLIT_DWARF OFF)
endif()
if(VELMO_SPLIT_DWARF)
  add_compile_options(-gsplit-dwarf)
endif()
# Sanitized builds keep their debug information in the objects and programs,
# and every sanitized program holds the whole engine's instrumentation: the
# debug sections are compressed (zlib) in the objects and again at link, so
# the build folder holds far less; the sanitizers' symbolizer and gdb read
# them as they are.
if(NOT VELMO_SANITIZE STREQUAL "" OR VELMO_FUZZ)
  add_compile_options(-gz=zlib)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
if(NOT VELMO_LINKER STREQUAL "")
  add_link_options(-fuse-ld=${VELMO_LINKER})
endif()
# Split debug information comes with name tables in every object; lld turns
# them into one index per program (gdb starts faster) instead of copying
# them, which halves each program on disk. The test programs and benchmarks
# (over 150 of them) keep neither: they link without the index and drop the
# copied tables (velmo_drop_debug_name_tables), a third less on disk again
# for a rewrite of the program after its link (a fraction of a second); gdb
# still reads their .dwo files, only without an index to start from.
if(VELMO_SPLIT_DWARF AND VELMO_LINKER STREQUAL "lld")
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VELMO_NO_DEBUG_NAME_TABLES>>>:-Wl,--gdb-index>")
endif()
function(velmo_drop_debug_name_tables target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE" OR NOT VELMO_SPLIT_DWARF OR NOT VELMO_LINKER STREQUAL "lld" OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES VELMO_NO_DEBUG_NAME_TABLES ON)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.debug_gnu_pubnames --remove-section=.debug_gnu_pubtypes
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# Thin archives: the libraries only name their objects instead of copying
# them.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()


# Precompiled headers: the standard library (and, for the tests, GoogleTest)
# is parsed once a target instead of once a file. The headers are only ever
# included in addition to a file's own includes, so every file still compiles
# on its own: -DVELMO_PRECOMPILED_HEADERS=OFF builds without them (do so now
# and then to catch a file that forgot an include).
option(VELMO_PRECOMPILED_HEADERS "Precompile the standard library and GoogleTest headers" ON)
set(VELMO_STD_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
  <memory> <mutex> <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector>)
set(VELMO_TEST_PRECOMPILED_HEADERS <gtest/gtest.h> <gmock/gmock.h> ${VELMO_STD_PRECOMPILED_HEADERS}
  <filesystem> <fstream>)

# Test programs' own code compiles at -Og, with line tables and function
# names but no variable locations (-g1): their files are most of the build
# and spend most of it optimising and describing assertion code. The
# libraries they test keep the build type's optimisation and full debug
# information and come first on the link line, so the code under test is the
# code the player runs. Empty values keep the build type's flags for the tests
# too (-DVELMO_TEST_DEBUG_INFO= to inspect a test's locals in gdb).
set(VELMO_TEST_OPTIMIZATION "-Og" CACHE STRING "Optimisation flag for the test programs' own sources (empty: the build type's)")
set(VELMO_TEST_DEBUG_INFO "-g1" CACHE STRING "Debug information flag for the test programs' own sources (empty: the build type's)")
# Unity builds: a library's or test program's sources compile in groups, one
# compiler run per group, so the headers and templates its files share are
# parsed and generated once a group instead of once a file (about half the
# compile time of each). A file joins the group its name hashes to, so
# adding a file never moves the others: a name clash between two files'
# file-scope names (anonymous namespaces included) shows where a file is
# added or changed. Names at file scope must therefore differ between the
# files of a target. A file with a file-scope using-directive, which would
# reach into the files after it, compiles on its own (read when CMake
# configures). Every file still compiles on its own: -DVELMO_UNITY_BUILD=OFF
# builds them one by one (do so now and then, with the precompiled headers
# off as well, to catch a file that leans on another's includes).
option(VELMO_UNITY_BUILD "Compile the libraries' and test programs' sources in groups" ON)
set(VELMO_UNITY_GROUP_SIZE 8 CACHE STRING "Files per unity group, on average")
# A test program's files are mostly assertion code, whose templates (the
# test framework's matchers and printers, the containers they compare) each
# group instantiates again and whose precompiled header each group loads
# again: in groups twice the size the tests' files take about a sixth less
# CPU (larger groups gain little more and rebuild more per edited file).
set(VELMO_TEST_UNITY_GROUP_SIZE 16 CACHE STRING "Files per unity group of a test program, on average")
# Names the runtime declares at global scope that the managed API and the
# game also use for classes of their own (velmo_unity_groups).
set(VELMO_UNITY_RUNTIME_NAMES
  ADBannerView Animation AnimationCurve AnimationEvent AnimationState Animator AssetBundle AsyncOperation
  AudioClip AudioListener AudioSource Behaviour BoxCollider BoxCollider2D Camera CameraClearFlags
  CapsuleCollider CharacterController CharacterInfo CharacterJoint CircleCollider2D Collider Collider2D
  ComputeBuffer ConfigurableJoint ConstantForce EdgeCollider2D File FixedJoint Font ForceMode ForceMode2D
  GUIStyleState GameManager Gradient HingeJoint Joint Keyframe LineRenderer Material Mesh MeshCollider
  MeshFilter MeshRenderer MeshTopology Object ParticleSystem PhysicMaterial PhysicsMaterial2D Plane
  PlayerPrefs PolygonCollider2D QualitySettings Ray RaycastHit RectOffset RenderTexture RenderTextureFormat
  Renderer Rigidbody Rigidbody2D RuntimeAnimatorController ScriptBehaviour Shader SphereCollider SpringJoint
  Sprite SpriteRenderer TerrainChangedFlags TerrainData TerrainRenderFlags TextAnchor TextAsset
  TextGenerationSettings TextGenerator Texture Texture2D Texture3D TextureFormat Transform TreeInstance
  UICharInfo UILineInfo UIVertex WWW WebCamTexture)
# Whether a file must compile alone rather than in a unity group (the rules
# below); mode USING_DECLARATIONS for the managed API and the game.
function(velmo_unity_file_alone source mode out)
  # A file-scope using-directive keeps a file alone: it would reach into the
  # files after it in its group. A using-declaration (using A::B;) only
  # brings one name to file scope: to the files after it, the name means
  # the same or clashes with theirs, which the compiler reports. With
  # USING_DECLARATIONS (the managed API and the game), a using-declaration
  # of a name the runtime also declares at global scope keeps a file alone
  # (VELMO_UNITY_RUNTIME_NAMES: the managed API's classes have the names of
  # the runtime's own, and the two would clash in a group); a name missing
  # from the list shows as such a clash. A using line inside a block (a
  # named namespace of the file's own, a function) reaches no other file;
  # one in an unnamed namespace reaches them all. The braces and namespace
  # lines at the start of a line (Allman, no namespace indentation:
  # .clang-format) tell where a line is.
  set(alone "^using namespace ")
  if(mode STREQUAL "USING_DECLARATIONS")
    list(JOIN VELMO_UNITY_RUNTIME_NAMES "|" runtime_names)
    set(alone "^using namespace |^using [A-Za-z_:]+::(${runtime_names}) *;")
  endif()
  file(STRINGS ${source} lines REGEX "^(using |namespace|{|})")
  # The blocks around each line: "anonymous" for an unnamed namespace,
  # whose names every later file of the group sees as well, "block" for
  # any other (a named namespace, a class, a function).
  set(blocks)
  set(opening block)
  set(file_scope_using OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^namespace")
      if(line MATCHES "^namespace *({ *)?$")
        set(opening anonymous)
      else()
        set(opening block)
      endif()
      if(line MATCHES "{ *$")
        list(APPEND blocks ${opening})
        set(opening block)
      endif()
    elseif(line MATCHES "^{")
      list(APPEND blocks ${opening})
      set(opening block)
    elseif(line MATCHES "^}")
      if(blocks)
        list(POP_BACK blocks)
      endif()
    elseif(NOT "block" IN_LIST blocks AND line MATCHES "${alone}")
      set(file_scope_using ON)
      break()
    endif()
  endforeach()
  set(${out} ${file_scope_using} PARENT_SCOPE)
endfunction()

# The group (0 to count - 1) a file joins: its name's hash, so adding a file
# never moves the others.
function(velmo_unity_group_of source count out)
  get_filename_component(name ${source} NAME)
  string(MD5 hash "${name}")
  string(SUBSTRING "${hash}" 0 6 prefix)
  math(EXPR group "0x${prefix} % ${count}")
  set(${out} ${group} PARENT_SCOPE)
endfunction()

# The groups of a target's sources (mode: USING_DECLARATIONS, or TEST for a
# test program, whose groups are larger: VELMO_TEST_UNITY_GROUP_SIZE).
function(velmo_unity_groups target sources)
  if(NOT VELMO_UNITY_BUILD)
    return()
  endif()
  set(grouped)
  foreach(source IN LISTS sources)
    velmo_unity_file_alone(${source} "${ARGV2}" alone)
    if(alone)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      list(APPEND grouped ${source})
    endif()
  endforeach()
  # A power of two of groups: the grouping only changes when a program's
  # file count crosses one.
  list(LENGTH grouped count)
  set(size ${VELMO_UNITY_GROUP_SIZE})
  if(ARGV2 STREQUAL "TEST")
    set(size ${VELMO_TEST_UNITY_GROUP_SIZE})
  endif()
  math(EXPR wanted "(${count} + ${size} - 1) / ${size}")
  set(groups 1)
  while(groups LESS wanted)
    math(EXPR groups "${groups} * 2")
  endwhile()
  foreach(source IN LISTS grouped)
    velmo_unity_group_of(${source} ${groups} group)
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${target}_${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # In a group every file but the generated one counts as a header to gcc,
  # which then warns of each file's own anonymous-namespace types used in a
  # named class: true of a real header, noise here (a build with
  # -DVELMO_UNITY_BUILD=OFF still reports a real one).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(velmo_test_build_settings target)
  velmo_drop_debug_name_tables(${target})
  # Tests hold scripts of their own (see the managed code's flag).
  target_compile_options(${target} PRIVATE -fnon-call-exceptions)
  if(NOT VELMO_TEST_OPTIMIZATION STREQUAL "")
    target_compile_options(${target} PRIVATE ${VELMO_TEST_OPTIMIZATION})
  endif()
  if(NOT VELMO_TEST_DEBUG_INFO STREQUAL "")
    target_compile_options(${target} PRIVATE ${VELMO_TEST_DEBUG_INFO})
  endif()
endfunction()
