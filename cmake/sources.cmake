# The game's sources and flags, one list for the desktop build (CMakeLists.txt) and the web
# build (web/CMakeLists.txt). One library a layer, each linking only those below it:
# core (errors, paths, files) <- game (the rules, no GL) <- world (generation) <- play (where
# commands meet: the modes, walks and replays, no SDL) <- session (the game kept between runs,
# the player's folder) <- ashmoors (SDL video and GL: its rooms platform/, input/, views/). What differs
# between the builds sits in files named *_desktop.cpp, *_web.cpp and *_windows.cpp: each build
# compiles its own. The Windows build (windows/CMakeLists.txt) takes the desktop's where it has
# none, and a file X_windows.cpp there also takes the place of a shared X.cpp. The including
# file names what the layers link below them: ASH_SDL2, ASH_ZLIB, ASH_STB and
# ASH_GL (targets, or empty where the compiler brings them).
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
add_compile_options(-Wall -Wextra)

set(ASH_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(ASH_SOURCE_ROOT ${ASH_SOURCE_ROOT} ABSOLUTE)
if(EMSCRIPTEN)
  set(ash_other_platforms desktop windows)
elseif(WIN32)
  set(ash_other_platforms web)
else()
  set(ash_other_platforms web windows)
endif()

# The sources of src/<layer>/ (and of the rooms named after it) that this build compiles.
function(ash_layer_sources variable layer)
  set(patterns ${ASH_SOURCE_ROOT}/src/${layer}/*.cpp)
  foreach(room ${ARGN})
    list(APPEND patterns ${ASH_SOURCE_ROOT}/src/${layer}/${room}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  foreach(other ${ash_other_platforms})
    list(FILTER sources EXCLUDE REGEX "_${other}\\.cpp$")
  endforeach()
  if(WIN32) # a Windows file takes the place of the desktop's, or the shared one, of its name
    foreach(source ${sources})
      if(source MATCHES "^(.*)_windows\\.cpp$")
        list(REMOVE_ITEM sources "${CMAKE_MATCH_1}_desktop.cpp" "${CMAKE_MATCH_1}.cpp")
      endif()
    endforeach()
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

ash_layer_sources(CORE_SOURCES core)
add_library(ash_core STATIC ${CORE_SOURCES})
target_include_directories(ash_core PUBLIC ${ASH_SOURCE_ROOT}/src)

# The rules know no SDL and no clock: time and keys reach them from the presentation.
ash_layer_sources(RULES_SOURCES game)
add_library(ash_game STATIC ${RULES_SOURCES})
target_link_libraries(ash_game PUBLIC ash_core m ${ASH_ZLIB})

ash_layer_sources(WORLD_SOURCES world)
add_library(ash_world STATIC ${WORLD_SOURCES})
target_link_libraries(ash_world PUBLIC ash_game ${ASH_STB})

# The one dispatcher: every command of a key, a click, a pad, a walk, a replay or a test.
ash_layer_sources(PLAY_SOURCES play)
add_library(ash_play STATIC ${PLAY_SOURCES})
target_link_libraries(ash_play PUBLIC ash_world)

ash_layer_sources(SESSION_SOURCES session)
add_library(ash_session STATIC ${SESSION_SOURCES})
target_link_libraries(ash_session PUBLIC ash_play ${ASH_SDL2})

ash_layer_sources(UI_SOURCES ui platform input views)
add_library(ashmoors STATIC ${UI_SOURCES})
target_link_libraries(ashmoors PUBLIC ash_session ${ASH_SDL2} ${ASH_GL})

# The program: the command line, the --records table, then the game; its version is the
# project's.
add_executable(ash-moors ${ASH_SOURCE_ROOT}/src/main.cpp)
target_link_libraries(ash-moors PRIVATE ashmoors)
target_compile_definitions(ash-moors PRIVATE ASH_VERSION="${CMAKE_PROJECT_VERSION}")
