# The web build (emscripten): the libraries come from the prefix scripts/web builds from Debian's
# source packages, under the same target names the native build finds on the system, so the rest
# of the build does not know the difference.
set(GAME_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web/prefix" CACHE PATH "Libraries built for the browser (scripts/web)")
if(NOT EXISTS "${GAME_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${GAME_WEB_PREFIX}: build the site with scripts/web")
endif()

# The browser's standard library is libc++ 13: web/compat fills in <coroutine> and floating
# from_chars and std::bit_cast. nlohmann-json reports errors by exceptions, so they are on, as
# the browser's own exceptions (much smaller code than emscripten's JavaScript ones). The whole
# build is optimised for size, with the libraries at link time: the page's download is mostly
# this code.
set(GAME_WEB_EXCEPTIONS "-fwasm-exceptions" CACHE STRING "How the web build's C++ exceptions work (scripts/web builds the libraries the same way)")
set(GAME_WEB_OPT "-Oz;-flto" CACHE STRING "The web build's optimisation (scripts/web builds the libraries the same way)")
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(${GAME_WEB_EXCEPTIONS} ${GAME_WEB_OPT} -Wno-deprecated-experimental-coroutine)
add_link_options(${GAME_WEB_EXCEPTIONS} ${GAME_WEB_OPT})

# With -Oz (or -Os) emcc also turns off the inlining of every function not declared inline
# (-fno-inline-functions), so that even a vector's addition or a handle's check is a call. The
# game's own code gets inlining back, still at -Oz (scripts/web does the same for the physics
# libraries): the download shrinks and the page's game frame costs a third less in a pirate game
# and a quarter less in a duel (bench/web_bench.js; bench/README.md).
file(GLOB_RECURSE GAME_WEB_INLINED_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp")
set_source_files_properties(${GAME_WEB_INLINED_SOURCES} PROPERTIES COMPILE_OPTIONS -finline-functions)

function(game_web_library target)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(incs "${GAME_WEB_PREFIX}/include")
  foreach(i ${W_INCLUDES})
    list(APPEND incs "${GAME_WEB_PREFIX}/include${i}")
  endforeach()
  set(libs)
  foreach(l ${W_LIBS})
    if(TARGET ${l})
      list(APPEND libs ${l})
    else()
      list(APPEND libs "${GAME_WEB_PREFIX}/lib/lib${l}.a")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${incs}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

game_web_library(SDL2::SDL2 INCLUDES /SDL2 LIBS SDL2)
game_web_library(SDL2_image::SDL2_image INCLUDES /SDL2 LIBS SDL2_image SDL2::SDL2)
game_web_library(SDL2_ttf::SDL2_ttf INCLUDES /SDL2 LIBS SDL2_ttf freetype SDL2::SDL2)
game_web_library(SDL2_mixer::SDL2_mixer INCLUDES /SDL2 LIBS SDL2_mixer SDL2::SDL2)
game_web_library(box2d::box2d LIBS box2d)
game_web_library(nlohmann_json::nlohmann_json LIBS "")
game_web_library(SQLite::SQLite3 LIBS sqlite3)
game_web_library(PkgConfig::BULLET INCLUDES /bullet LIBS BulletDynamics BulletCollision LinearMath)
# One thread: the loader reads scenes on the game thread in the browser.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The page: the frame loop is the browser's (no ASYNCIFY), memory grows as needed, the packed
# content arrives as a separate preloaded file (web/index.html loads it), the store's folder is
# kept in the browser's IndexedDB, SDL's audio context resumes on the first touch, and the
# canvas's WebGL context is the one the page made while the game downloaded (web/page.js).
# (A file, so that no shell or ninja reads the names' dollar signs.)
file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_link_options(
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1 -lidbfs.js -sGL_PREINITIALIZED_CONTEXT=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency','FS_createPath','FS_createDataFile','FS_createPreloadedFile']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js")
# The game relinks when the page's own module code changes.
cmake_language(DEFER CALL set_property TARGET pirate-copters APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
# The page loads game.js and game.wasm.
cmake_language(DEFER CALL set_property TARGET pirate-copters PROPERTY OUTPUT_NAME game)
