# A recording made by the desktop build watched in the page, in headless Chromium and in Firefox
# under Xvfb: opened by the picker and by ?replay=, stepped, stepped back and sought, its
# pictures read as cells against the desktop viewer's frames from replay_frames, and the
# player's storage left as it was. Skipped (77) when the web build is missing.
add_executable(replay_frames ${CMAKE_SOURCE_DIR}/tests/web/replay_frames.cpp
  ${CMAKE_SOURCE_DIR}/tests/web/frame_tool.cpp)
target_link_libraries(replay_frames PRIVATE ashmoors)
foreach(browser chromium firefox)
  add_test(NAME web_replay_${browser}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/replay_test.py --browser ${browser}
      --site ${CMAKE_SOURCE_DIR}/build-web/site --frames $<TARGET_FILE:replay_frames>)
  set_tests_properties(web_replay_${browser} PROPERTIES LABELS web TIMEOUT 180
    SKIP_RETURN_CODE 77 PROCESSORS 2)
endforeach()
# The player's key lines and look from the settings in the page's storage: a rebound key in the
# game, and the look and keys of a recording watched by the address.
add_test(NAME web_keys_chromium
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/keys_test.py
    --site ${CMAKE_SOURCE_DIR}/build-web/site --frames $<TARGET_FILE:replay_frames>)
set_tests_properties(web_keys_chromium PROPERTIES LABELS web TIMEOUT 120 SKIP_RETURN_CODE 77
  PROCESSORS 2)
