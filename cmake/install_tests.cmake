# The files that ship, checked: the desktop entry, the metadata and the manual page by their
# own validators; the install tree under a temporary prefix, the program found its data there;
# and, as root, the Debian package installed, started, closed and removed again (otherwise the
# test is skipped).
foreach(check dist install deb)
  add_test(NAME package_${check} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/${check}.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${ash_full_DATADIR})
  set_tests_properties(package_${check} PROPERTIES LABELS package TIMEOUT 300
    SKIP_RETURN_CODE 77)
endforeach()
