# Compiles as a game file would, with a game target's include path: every public header of
# the engine's subsystem folders together must compile (so none of them pulls in an inside or a library header), and
# each engine inside and each wrapped library's main header must be refused by the build.
#
#   cmake -DCXX=<compiler> -DINCLUDES=<the game target's include folders> -DSOURCE_DIR=<root>
#         -DWORK=<scratch folder> -P check-engine-face.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror)
foreach(dir ${INCLUDES})
  list(APPEND flags "-I${dir}")
endforeach()

set(failures 0)
function(try_headers name text out_ok out_output)
  file(WRITE "${WORK}/${name}.cpp" "${text}")
  execute_process(COMMAND ${CXX} ${flags} "${WORK}/${name}.cpp" RESULT_VARIABLE rc OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(rc EQUAL 0)
    set(${out_ok} TRUE PARENT_SCOPE)
  else()
    set(${out_ok} FALSE PARENT_SCOPE)
  endif()
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

# The public headers sit in the engine's subsystem folders; at most a dozen may stand at its top.
file(GLOB public RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/engine/*/*.h")
list(FILTER public EXCLUDE REGEX "^engine/internal/")
file(GLOB top RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/engine/*.h")
list(LENGTH top n_top)
if(n_top GREATER 12)
  message("${n_top} headers stand at the engine's top; group them by subsystem")
  math(EXPR failures "${failures} + 1")
endif()
list(APPEND public ${top})
set(all "")
foreach(h ${public})
  string(APPEND all "#include \"${h}\"\n")
endforeach()
try_headers(public "${all}" ok output)
if(NOT ok)
  message("the public headers do not compile for game code:\n${output}")
  math(EXPR failures "${failures} + 1")
endif()

file(GLOB_RECURSE insides RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/engine/internal/*.h")
set(refused)
foreach(h ${insides})
  list(APPEND refused "\"${h}\"")
endforeach()
list(APPEND refused "<SDL.h>" "<SDL2/SDL.h>" "<box2d/box2d.h>" "<btBulletDynamicsCommon.h>" "<sqlite3.h>"
     "<nlohmann/json.hpp>")
foreach(h ${refused})
  string(MAKE_C_IDENTIFIER "${h}" id)
  try_headers(${id} "#include ${h}\n" ok output)
  if(ok OR NOT output MATCHES "#error")
    message("${h} is not refused to game code:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(LENGTH public n_public)
list(LENGTH refused n_refused)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} headers on the wrong side of the engine's face")
endif()
message("${n_public} public headers compile for game code; ${n_refused} others are refused")
