# Third-party libraries from Debian, gathered into one interface target that
# the platform library (and so everything above it) links.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(BDWGC REQUIRED IMPORTED_TARGET bdw-gc)
pkg_check_modules(SPARSEHASH REQUIRED IMPORTED_TARGET libsparsehash)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
# GLU's tessellator triangulates traced sprite outlines.
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
# FreeType opens font faces and rasterises glyphs for dynamic fonts.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# The audio kit's decoders: Ogg Vorbis and MPEG audio (the encoder makes the
# sample content's Ogg sounds).
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
find_package(OpenSSL REQUIRED)
# Box2D keeps the 2D physics world (adapted in Runtime/Physics2D).
find_package(box2d REQUIRED)
# Detour holds the navigation mesh and answers its queries (Runtime/Navigation);
# its crowd and Recast serve only the baker in tools/, the differential tests
# and the benchmark.
find_library(VELMO_DETOUR_LIBRARY Detour REQUIRED)
find_library(VELMO_DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
find_library(VELMO_RECAST_LIBRARY Recast REQUIRED)
# Bullet simulates the 3D physics kit's stand-in (Platform/PhysX).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# The LZMA SDK comes as sources (lzma-dev): compiled here, single-threaded.
set(VELMO_LZMA_DIR /usr/include/lzma)
if(NOT EXISTS ${VELMO_LZMA_DIR}/LzmaDec.c)
  message(FATAL_ERROR "LZMA SDK sources not found in ${VELMO_LZMA_DIR} (scripts/setup installs lzma-dev)")
endif()
add_library(velmo_lzma STATIC ${VELMO_LZMA_DIR}/LzmaDec.c ${VELMO_LZMA_DIR}/LzmaEnc.c ${VELMO_LZMA_DIR}/LzFind.c)
target_include_directories(velmo_lzma SYSTEM PUBLIC ${VELMO_LZMA_DIR})
target_compile_definitions(velmo_lzma PUBLIC _7ZIP_ST)
set_target_properties(velmo_lzma PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(velmo_thirdparty INTERFACE)
add_library(velmo::thirdparty ALIAS velmo_thirdparty)
# The collector must know every thread: build against its thread support.
target_compile_definitions(velmo_thirdparty INTERFACE GC_THREADS)
target_link_libraries(velmo_thirdparty INTERFACE
  Threads::Threads
  PkgConfig::BDWGC PkgConfig::SPARSEHASH
  PkgConfig::EGL PkgConfig::GLESV2 PkgConfig::SDL2
  PkgConfig::CURL PkgConfig::PUGIXML PkgConfig::ZLIB PkgConfig::PNG PkgConfig::JPEG PkgConfig::GLU
  PkgConfig::FREETYPE
  PkgConfig::VORBISFILE PkgConfig::VORBISENC PkgConfig::VORBIS PkgConfig::OGG PkgConfig::MPG123
  box2d::box2d
  PkgConfig::BULLET
  ${VELMO_DETOUR_LIBRARY}
  OpenSSL::SSL OpenSSL::Crypto
  velmo_lzma
  ${CMAKE_DL_LIBS})

find_package(GTest REQUIRED)
if(VELMO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
