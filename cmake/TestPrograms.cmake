# qv_add_test_program(TARGET [SCALE PATTERN...]): makes a GoogleTest program part of CTest.
# SCALE names the tests that take seconds (GoogleTest filter patterns such as Suite.Name or
# Suite.*); they carry the label "scale", so that `ctest -LE scale` leaves them out.
# Natively every test case becomes its own CTest test. In a cross build the program runs under
# the emulator (Wine), where each start costs a second or more: there it runs as a whole (once for
# the scale tests, once for the rest), in one Wine prefix kept in the build tree.
function(qv_add_test_program TARGET)
  cmake_parse_arguments(ARG "" "" "SCALE" ${ARGN})
  list(JOIN ARG_SCALE ":" _scale)
  set(_rest_filter "")
  set(_rest_args "")
  if(_scale)
    set(_rest_filter "-${_scale}")
    set(_rest_args "--gtest_filter=${_rest_filter}")
  endif()
  if(CMAKE_CROSSCOMPILING)
    set(_wine_env "QV_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
    add_test(NAME ${TARGET} COMMAND ${TARGET} --gtest_brief=1 ${_rest_args})
    set_tests_properties(${TARGET} PROPERTIES TIMEOUT 900 ENVIRONMENT "${_wine_env}")
    if(_scale)
      add_test(NAME ${TARGET}.scale COMMAND ${TARGET} --gtest_brief=1 "--gtest_filter=${_scale}")
      set_tests_properties(${TARGET}.scale PROPERTIES TIMEOUT 900 ENVIRONMENT "${_wine_env}"
                                                      LABELS scale)
    endif()
  else()
    gtest_discover_tests(${TARGET} TEST_FILTER "${_rest_filter}" DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300)
    if(_scale)
      gtest_discover_tests(${TARGET} TEST_FILTER "${_scale}" DISCOVERY_TIMEOUT 60
                           PROPERTIES TIMEOUT 300 LABELS scale)
    endif()
  endif()
endfunction()
