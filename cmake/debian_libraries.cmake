# SDL2, zlib and stb's implementations for a build that compiles them itself, the Windows build
# (windows/CMakeLists.txt) and the web build (web/CMakeLists.txt): SDL2 and zlib from Debian's
# source packages, unpacked by scripts/debian_sources.sh and named by ASH_SDL2_SOURCE and
# ASH_ZLIB_SOURCE, stb from Debian's headers (libstb.so is for the host). They are compiled with
# the configured toolchain and the including folder's options as they stand at the call.
#
#   ash_libraries_from_debian(VIDEO <SDL's video driver> STB <stb.cpp> [OPTIONS <flag>...]
#     [SDL_SCRIPT_OPTIONS <NAME=VALUE>...]
#     [SDL_FOLDERS <folder of SDL's src/>... SDL_DEFINITIONS <NAME=VALUE>...])
#
# VIDEO is the folder under SDL's src/video/ that the platform's SDL needs, checked for; OPTIONS
# go to the compiler for all three. SDL is built by its own CMake script, with each of
# SDL_SCRIPT_OPTIONS set in its cache; given SDL_FOLDERS instead, the C files of its src/ and of
# those folders of it are compiled with the configuration header that SDL ships for the platform
# and SDL_DEFINITIONS. Makes the targets sdl2_from_debian, zlib_from_debian and stb_from_debian,
# and sets ASH_SDL2, ASH_ZLIB and ASH_STB to them (cmake/sources.cmake links them).
enable_language(C)

function(ash_libraries_from_debian)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "VIDEO;STB"
    "OPTIONS;SDL_SCRIPT_OPTIONS;SDL_FOLDERS;SDL_DEFINITIONS")
  if(NOT IS_DIRECTORY "${ASH_SDL2_SOURCE}/src/video/${ARG_VIDEO}")
    message(FATAL_ERROR "ASH_SDL2_SOURCE must name the unpacked libsdl2 source package")
  endif()
  if(NOT EXISTS "${ASH_ZLIB_SOURCE}/inflate.c")
    message(FATAL_ERROR "ASH_ZLIB_SOURCE must name the unpacked zlib source package")
  endif()

  # The game includes <SDL2/SDL.h>: a folder whose SDL2 is SDL's include folder.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/sdl2-include)
  file(CREATE_LINK ${ASH_SDL2_SOURCE}/include ${CMAKE_BINARY_DIR}/sdl2-include/SDL2 SYMBOLIC)
  if(ARG_SDL_FOLDERS)
    set(S ${ASH_SDL2_SOURCE}/src)
    set(patterns ${S}/*.c)
    foreach(folder ${ARG_SDL_FOLDERS})
      list(APPEND patterns ${S}/${folder}/*.c)
    endforeach()
    file(GLOB sources ${patterns})
    add_library(sdl2_from_debian STATIC ${sources})
    target_include_directories(sdl2_from_debian PUBLIC ${ASH_SDL2_SOURCE}/include
      ${CMAKE_BINARY_DIR}/sdl2-include)
    target_compile_definitions(sdl2_from_debian PRIVATE ${ARG_SDL_DEFINITIONS})
    target_compile_options(sdl2_from_debian PRIVATE ${ARG_OPTIONS})
  else()
    foreach(option ${ARG_SDL_SCRIPT_OPTIONS})
      if(NOT option MATCHES "^([^=]+)=(.*)$")
        message(FATAL_ERROR "SDL_SCRIPT_OPTIONS takes NAME=VALUE, not ${option}")
      endif()
      set(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} CACHE BOOL "" FORCE)
    endforeach()
    add_subdirectory(${ASH_SDL2_SOURCE} sdl2 EXCLUDE_FROM_ALL)
    add_library(sdl2_from_debian INTERFACE)
    target_link_libraries(sdl2_from_debian INTERFACE SDL2::SDL2-static)
    target_include_directories(sdl2_from_debian INTERFACE ${CMAKE_BINARY_DIR}/sdl2-include)
  endif()

  # zlib, for the saved game's compression and checksum: the library's own files, without gz*.
  set(Z ${ASH_ZLIB_SOURCE})
  add_library(zlib_from_debian STATIC ${Z}/adler32.c ${Z}/compress.c ${Z}/crc32.c ${Z}/deflate.c
    ${Z}/inffast.c ${Z}/inflate.c ${Z}/inftrees.c ${Z}/trees.c ${Z}/uncompr.c ${Z}/zutil.c)
  target_include_directories(zlib_from_debian PUBLIC ${Z})
  target_compile_options(zlib_from_debian PRIVATE ${ARG_OPTIONS})

  # Debian's stb headers are written for C: their C++ build warns of brace-initialised records.
  add_library(stb_from_debian STATIC ${ARG_STB})
  target_include_directories(stb_from_debian SYSTEM PUBLIC /usr/include/stb)
  target_compile_options(stb_from_debian PRIVATE ${ARG_OPTIONS} -Wno-missing-field-initializers)

  set(ASH_SDL2 sdl2_from_debian PARENT_SCOPE)
  set(ASH_ZLIB zlib_from_debian PARENT_SCOPE)
  set(ASH_STB stb_from_debian PARENT_SCOPE)
endfunction()
