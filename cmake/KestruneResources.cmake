# Files the program reads beside its executable (themes, sounds, the sample item and
# settings files, the help guide) are copied into the build tree's bin folder, where the
# executable goes, on every build.
# The folder is emptied of themes and sounds first, so one deleted from the sources is gone.
# Test programs find them through the definition KESTRUNE_RUNTIME_DIR.

set(KESTRUNE_RUNTIME_DIR ${PROJECT_BINARY_DIR}/bin)
add_custom_target(kestrune_resources ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KESTRUNE_RUNTIME_DIR}/Themes
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRUNE_RUNTIME_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/resources/Themes
          ${KESTRUNE_RUNTIME_DIR}/Themes
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KESTRUNE_RUNTIME_DIR}/Sounds
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/resources/Sounds
          ${KESTRUNE_RUNTIME_DIR}/Sounds
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/resources/Kestrune_sample.itemxml
          ${KESTRUNE_RUNTIME_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/resources/Kestrune_sample.ini
          ${KESTRUNE_RUNTIME_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/resources/Kestrune.html
          ${KESTRUNE_RUNTIME_DIR}/
  COMMENT "Copying themes, sounds, the sample files and the help guide beside the executable"
  VERBATIM)
