# Plays the seeded bot game and compares its trace with the hash kept in the repository, so that
# a change meant only to make the game faster cannot change how it plays without anyone noticing.
# Called by ctest with GAME (the binary), HASH_FILE (the kept hash) and WORK (a scratch folder).
foreach(v GAME HASH_FILE WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check-trace.cmake needs -D${v}=...")
  endif()
endforeach()

# The game the hash was taken from; scripts/update-trace runs the very same command. The clock
# is pinned: the results the bot confirms carry the local date and time as their stamps.
set(args --headless --bot --seed 7 --seconds 240 --clock 2024-06-01T12:00:00)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
set(trace "${WORK}/trace.jsonl")
execute_process(COMMAND "${GAME}" ${args} --data-dir "${WORK}/data" --trace "${trace}"
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the seeded game did not run (exit ${rc}):\n${err}")
endif()

file(SHA256 "${trace}" got)
list(JOIN args " " shown)
file(STRINGS "${HASH_FILE}" kept LIMIT_COUNT 1 REGEX "^[0-9a-f]+")
string(REGEX MATCH "^[0-9a-f]+" kept "${kept}")
if(NOT got STREQUAL kept)
  message(FATAL_ERROR
    "The seeded bot game plays differently from the kept trace.\n"
    "  game: ${GAME} ${shown}\n"
    "  trace now: ${trace}\n"
    "  sha256 now ${got}, kept ${kept} (${HASH_FILE})\n"
    "A change that only makes things faster must leave this game as it was: find what changed "
    "(compare with a trace of the previous commit).\n"
    "If the game was meant to change (a new rule, new content), take the new hash with\n"
    "    scripts/update-trace\n"
    "and commit tests/trace/bot-seed7.sha256 with the change.")
endif()
message(STATUS "seeded bot game unchanged (${got})")
