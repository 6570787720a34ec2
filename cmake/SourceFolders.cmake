# The folders whose sources make up each library, read by the desktop build (CMakeLists.txt) and by
# the phone build (web/CMakeLists.txt) alike, so the two always build the same code. Backend folders
# of one host only (prefs/sqlite, platform/headless, platform/sdl, platform/web) are named where used.
set(SANDSWEEP_ENGINE_FOLDERS core view anim render ui input physics rope audio prefs platform)
set(SANDSWEEP_SCENE_DRAW_FOLDERS draw)
set(SANDSWEEP_GLES3_FOLDERS gles3)
set(SANDSWEEP_GAME_FOLDERS flow save player vacuum economy upgrades ui feedback util)
set(SANDSWEEP_CONTENT_FOLDERS .)
set(SANDSWEEP_CONTENT_LOOK_FOLDERS look)
