# The web build in real browsers: headless Chromium, and Firefox under Xvfb, play the build in
# build-web/site/ (made by scripts/web.sh, which ./run-tests calls first), hold its pictures
# against the desktop renderer's frames from reference_frames and have the desktop program
# check the page's recording. Skipped (77) when the web build is missing.
add_executable(reference_frames ${CMAKE_SOURCE_DIR}/tests/web/reference_frames.cpp)
target_link_libraries(reference_frames PRIVATE ashmoors)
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
