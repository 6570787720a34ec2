# The folders whose sources make up each library, read by the desktop build (CMakeLists.txt) and by
# the phone build (web/CMakeLists.txt) alike, so the two always build the same code. Backend folders
# of one host only (prefs/sqlite, platform/headless, platform/sdl, platform/web) are named where used.
set(SANDSWEEP_ENGINE_FOLDERS core view anim render ui input physics rope audio prefs platform)
set(SANDSWEEP_SCENE_DRAW_FOLDERS draw)
set(SANDSWEEP_GLES3_FOLDERS gles3)
set(SANDSWEEP_GAME_FOLDERS flow save player vacuum economy upgrades ui feedback util)
set(SANDSWEEP_CONTENT_FOLDERS .)
set(SANDSWEEP_CONTENT_LOOK_FOLDERS look)

# The level files built into the program: a source made from content/levels/*.json at build time,
# remade whenever a file there changes. Sets OUT_VAR to the generated source.
function(sandsweep_embed_levels OUT_VAR)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../content/levels)
  file(GLOB levelFiles CONFIGURE_DEPENDS ${dir}/*.json)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/LevelFiles.cpp)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DDIR=${dir} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedLevels.cmake
    DEPENDS ${levelFiles} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedLevels.cmake
    COMMENT "Building the level files into the program" VERBATIM)
  set(${OUT_VAR} ${out} PARENT_SCOPE)
endfunction()
