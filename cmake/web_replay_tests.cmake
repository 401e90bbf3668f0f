# A recording made by the desktop build watched in the page, in headless Chromium and in Firefox
# under Xvfb: opened by the picker and by ?replay=, stepped, stepped back and sought, its
# pictures read as cells against the desktop viewer's frames from replay_frames, and the
# player's storage left as it was. Skipped (77) when the web build is missing.
add_executable(replay_frames ${CMAKE_SOURCE_DIR}/tests/web/replay_frames.cpp
  ${CMAKE_SOURCE_DIR}/tests/web/frame_tool.cpp)
target_link_libraries(replay_frames PRIVATE ashmoors)
foreach(browser chromium firefox)
  ash_web_test(web_replay_${browser} replay_test.py 180 2 --browser ${browser}
    --frames $<TARGET_FILE:replay_frames>)
endforeach()
# The player's key lines and look from the settings in the page's storage: a rebound key in the
# game, and the look and keys of a recording watched by the address.
ash_web_test(web_keys_chromium keys_test.py 120 2 --frames $<TARGET_FILE:replay_frames>)
