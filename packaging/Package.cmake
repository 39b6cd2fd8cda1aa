# The Debian package (scripts/package builds it with the package preset, .ci/package checks it):
#   /usr/games/pirate-copters                       the game, stripped (its debug symbols go into
#                                                   pirate-copters-dbgsym_<version>_<arch>.ddeb)
#   /usr/share/games/pirate-copters/                the content
#   /usr/share/applications/, /usr/share/icons/     the desktop entry and the icon
#   /usr/share/metainfo/                            the AppStream metadata for software centres
#   /usr/share/man/man6/pirate-copters.6.gz         the manual, made from --help by help2man
#   /usr/share/doc/pirate-copters/                  copyright, changelog, the README and the
#                                                   content's own notes (content/)
# dpkg-shlibdeps names the runtime libraries the game links.

set(GAME_APP_ID com.example.pirate_copters)
set(GAME_SUMMARY "casual sea game: pirate survival and a copters duel")
set(GAME_DOC_DIR share/doc/pirate-copters)
set(GAME_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${GAME_PACKAGING_OUT}")

# The newest changelog entry names the version and the time of the release (dpkg-parsechangelog
# reads it as Debian's tools do); the project's version must be the same. The AppStream release
# takes its version and date from it, and the manual its date, so that the same sources give the
# same package whenever they are built.
set(changelog "${CMAKE_SOURCE_DIR}/packaging/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
foreach(field Version Timestamp)
  execute_process(COMMAND dpkg-parsechangelog -l "${changelog}" -S ${field}
                  OUTPUT_VARIABLE GAME_RELEASE_${field} OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(GAME_RELEASE_VERSION "${GAME_RELEASE_Version}")
set(GAME_RELEASE_EPOCH "${GAME_RELEASE_Timestamp}")
if(NOT GAME_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is version ${GAME_RELEASE_VERSION}, "
                      "the project is ${PROJECT_VERSION}: add an entry for the new version")
endif()
execute_process(COMMAND date -u -d @${GAME_RELEASE_EPOCH} +%Y-%m-%d OUTPUT_VARIABLE GAME_RELEASE_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The files Debian keeps compressed (gzip -9n, no name or time stamp inside): the manual, the
# changelog and any other document over 4 KiB.
function(game_gzip target_var source output)
  add_custom_command(OUTPUT "${output}"
    COMMAND gzip -9nc "${source}" > "${output}"
    DEPENDS "${source}" VERBATIM)
  set(${target_var} ${${target_var}} "${output}" PARENT_SCOPE)
endfunction()
function(game_doc target_var source destination)
  get_filename_component(name "${source}" NAME)
  file(SIZE "${source}" size)
  if(size GREATER 4096)
    game_gzip(${target_var} "${source}" "${GAME_PACKAGING_OUT}/${destination}/${name}.gz")
    file(MAKE_DIRECTORY "${GAME_PACKAGING_OUT}/${destination}")
    install(FILES "${GAME_PACKAGING_OUT}/${destination}/${name}.gz" DESTINATION "${destination}")
  else()
    install(FILES "${source}" DESTINATION "${destination}")
  endif()
  set(${target_var} ${${target_var}} PARENT_SCOPE)
endfunction()

# The manual page: help2man reads the game's own --help, so the two list the same options.
find_program(HELP2MAN help2man REQUIRED)
set(man_page "${GAME_PACKAGING_OUT}/pirate-copters.6")
add_custom_command(OUTPUT "${man_page}"
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${GAME_RELEASE_EPOCH}
          ${HELP2MAN} --no-info --section=6 --name=${GAME_SUMMARY}
          --version-string=${PROJECT_VERSION} "--source=Pirate Copters" --manual=Games
          --output=${man_page} $<TARGET_FILE:pirate-copters>
  DEPENDS pirate-copters VERBATIM)
set(package_files)
game_gzip(package_files "${man_page}" "${man_page}.gz")
install(FILES "${man_page}.gz" DESTINATION share/man/man6)

game_gzip(package_files "${CMAKE_SOURCE_DIR}/packaging/changelog" "${GAME_PACKAGING_OUT}/changelog.gz")
install(FILES "${GAME_PACKAGING_OUT}/changelog.gz" DESTINATION "${GAME_DOC_DIR}")
install(FILES packaging/copyright DESTINATION "${GAME_DOC_DIR}")
game_doc(package_files "${CMAKE_SOURCE_DIR}/README.md" "${GAME_DOC_DIR}")
# The content's notes for designers are documents, not content the game reads.
file(GLOB_RECURSE content_notes CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/content"
     "${CMAKE_SOURCE_DIR}/content/*.md" "${CMAKE_SOURCE_DIR}/content/*README")
foreach(note IN LISTS content_notes)
  get_filename_component(dir "${note}" DIRECTORY)
  game_doc(package_files "${CMAKE_SOURCE_DIR}/content/${note}" "${GAME_DOC_DIR}/content/${dir}")
endforeach()

configure_file(packaging/${GAME_APP_ID}.metainfo.xml.in
               "${GAME_PACKAGING_OUT}/${GAME_APP_ID}.metainfo.xml" @ONLY)
add_custom_target(package-files ALL DEPENDS ${package_files})

# cpack strips the symbols and moves the debug sections out (below); the compilers' notes in
# .comment are not needed either, as Debian's own stripping drops them.
add_custom_command(TARGET pirate-copters POST_BUILD
  COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:pirate-copters> VERBATIM)
install(TARGETS pirate-copters RUNTIME DESTINATION games)
install(DIRECTORY content/ DESTINATION share/games/pirate-copters
        PATTERN "*.md" EXCLUDE PATTERN "README" EXCLUDE)
install(FILES packaging/${GAME_APP_ID}.desktop DESTINATION share/applications)
install(FILES packaging/pirate-copters.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${GAME_PACKAGING_OUT}/${GAME_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pirate-copters)
set(CPACK_PACKAGE_VERSION "${GAME_RELEASE_VERSION}")
set(CPACK_PACKAGE_VENDOR "Pirate Copters")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${GAME_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION
    "Steer a pirate through cannon fire, sharks, mines and floating wood for as\n"
    "long as you can, or duel a friend on one screen with two cannon copters.\n"
    "The fifty best survival times are kept, and the duel tallies the wins.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pirate Copters developers <games@pirate-copters.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.com/pirate-copters)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Strips the game and keeps its debug symbols apart, in pirate-copters-dbgsym (found by build id).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
