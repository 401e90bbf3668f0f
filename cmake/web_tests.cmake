# The web build in real browsers: headless Chromium, and Firefox under Xvfb, play the build in
# build-web/site/ (made by scripts/web.sh, which ./run-tests calls first), hold its pictures
# against the desktop renderer's frames from reference_frames and have the desktop program
# check the page's recording. Skipped (77) when the web build is missing.
add_executable(reference_frames ${CMAKE_SOURCE_DIR}/tests/web/reference_frames.cpp
  ${CMAKE_SOURCE_DIR}/tests/web/frame_tool.cpp)
target_link_libraries(reference_frames PRIVATE ashmoors)
# A real game one step from the hero's death or victory, its save and recording, for the
# finished games; the victory is the quest driver's.
add_executable(brink_game ${CMAKE_SOURCE_DIR}/tests/web/brink_game.cpp)
target_include_directories(brink_game PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(brink_game PRIVATE test_fixtures GTest::gtest)
# ash_web_test(NAME SCRIPT TIMEOUT SLOTS ARGS...): tests/web/SCRIPT on the web build's site,
# with ARGS; skipped (77) when the web build is missing. A browser keeps a renderer and a
# software GPU process busy: two of ctest's slots.
function(ash_web_test name script timeout slots)
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/${script}
    --site ${CMAKE_SOURCE_DIR}/build-web/site ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS web TIMEOUT ${timeout} SKIP_RETURN_CODE 77
    PROCESSORS ${slots})
endfunction()
ash_web_test(web_browser browser_test.py 180 2
  --reference $<TARGET_FILE:reference_frames> --desktop $<TARGET_FILE:ash-moors>)
ash_web_test(web_firefox browser_test.py 180 2 --browser firefox
  --reference $<TARGET_FILE:reference_frames> --desktop $<TARGET_FILE:ash-moors>)
# The finished games of the page: a real game one wait from the hero's death, resumed in each
# browser and ended there; the downloads of its recording and story, and the list that keeps them.
foreach(browser chromium firefox)
  ash_web_test(web_finished_${browser} finished_test.py 120 2 --browser ${browser}
    --brink $<TARGET_FILE:brink_game> --desktop $<TARGET_FILE:ash-moors>)
endforeach()
# Fullscreen in Firefox under a window manager, read back from the X server's screen.
ash_web_test(web_fullscreen_firefox fullscreen_test.py 120 2 --xshot $<TARGET_FILE:xshot>)
# What a player downloads before the first frame, as the project's server sends it: under 300 KB.
ash_web_test(web_download_size download_size.py 60 1)
