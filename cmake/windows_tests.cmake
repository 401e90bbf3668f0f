# The Windows build under Wine and Xvfb: tests/windows/wine.sh plays the program in
# build-windows/ (made by scripts/windows.sh, which ./run-tests runs in the background) beside
# this build, and checks recordings that quest_recordings makes here. Skipped (77) when the
# Windows build is missing.
add_executable(quest_recordings ${CMAKE_SOURCE_DIR}/tests/windows/quest_recordings.cpp)
target_link_libraries(quest_recordings PRIVATE test_fixtures)
add_test(NAME windows_wine
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/wine.sh $<TARGET_FILE:ash-moors>
    ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/build-windows/ash-moors-${PROJECT_VERSION}-windows-x86_64)
set_tests_properties(windows_wine PROPERTIES LABELS windows TIMEOUT 300 SKIP_RETURN_CODE 77)
# Its fullscreen under Wine, by the desktop build's own fullscreen test.
add_test(NAME windows_fullscreen
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/wine_fullscreen.sh $<TARGET_FILE:ash-moors>
    ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/build-windows/ash-moors-${PROJECT_VERSION}-windows-x86_64)
set_tests_properties(windows_fullscreen PROPERTIES LABELS windows TIMEOUT 120 SKIP_RETURN_CODE 77)
