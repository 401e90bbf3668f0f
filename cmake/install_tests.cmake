# The files that ship, checked: the desktop entry, the metadata and the manual page by their
# own validators; the install tree under a temporary prefix, the program found its data there;
# and, as root, the Debian package built twice from the source package, linted, tested by
# autopkgtest, installed, started, closed and removed again (otherwise the test is skipped); its
# two builds take the most time, and another copy of the test may hold the machine's lock.
foreach(check dist install deb)
  add_test(NAME package_${check} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/${check}.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${ash_full_DATADIR})
  set_tests_properties(package_${check} PROPERTIES LABELS package TIMEOUT 300
    SKIP_RETURN_CODE 77)
endforeach()
set_tests_properties(package_deb PROPERTIES TIMEOUT 900)
