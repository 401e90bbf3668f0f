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
add_test(NAME web_browser
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py
    --site ${CMAKE_SOURCE_DIR}/build-web/site --reference $<TARGET_FILE:reference_frames>
    --desktop $<TARGET_FILE:ash-moors>)
# Chromium keeps a renderer and a software GPU process busy: two of ctest's slots.
set_tests_properties(web_browser PROPERTIES LABELS web TIMEOUT 180 SKIP_RETURN_CODE 77
  PROCESSORS 2)
add_test(NAME web_firefox
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py --browser firefox
    --site ${CMAKE_SOURCE_DIR}/build-web/site --reference $<TARGET_FILE:reference_frames>
    --desktop $<TARGET_FILE:ash-moors>)
set_tests_properties(web_firefox PROPERTIES LABELS web TIMEOUT 180 SKIP_RETURN_CODE 77
  PROCESSORS 2)
# The finished games of the page: a real game one wait from the hero's death, resumed in each
# browser and ended there; the downloads of its recording and story, and the list that keeps them.
foreach(browser chromium firefox)
  add_test(NAME web_finished_${browser}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/finished_test.py --browser ${browser}
      --site ${CMAKE_SOURCE_DIR}/build-web/site --brink $<TARGET_FILE:brink_game>
      --desktop $<TARGET_FILE:ash-moors>)
  set_tests_properties(web_finished_${browser} PROPERTIES LABELS web TIMEOUT 120
    SKIP_RETURN_CODE 77 PROCESSORS 2)
endforeach()
# Fullscreen in Firefox under a window manager, read back from the X server's screen.
add_test(NAME web_fullscreen_firefox
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/fullscreen_test.py
    --site ${CMAKE_SOURCE_DIR}/build-web/site --xshot $<TARGET_FILE:xshot>)
set_tests_properties(web_fullscreen_firefox PROPERTIES LABELS web TIMEOUT 120
  SKIP_RETURN_CODE 77 PROCESSORS 2)
# What a player downloads before the first frame, as the project's server sends it: under 300 KB.
add_test(NAME web_download_size
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/download_size.py
    --site ${CMAKE_SOURCE_DIR}/build-web/site)
set_tests_properties(web_download_size PROPERTIES LABELS web TIMEOUT 60 SKIP_RETURN_CODE 77)
