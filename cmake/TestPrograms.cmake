# qv_add_test_program(TARGET): makes a GoogleTest program part of CTest.
# Natively every test case becomes its own CTest test. In a cross build the program runs under
# the emulator (Wine), where each start costs a second or more: there the program runs once as a
# whole, in one Wine prefix kept in the build tree.
function(qv_add_test_program TARGET)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${TARGET} COMMAND ${TARGET} --gtest_brief=1)
    set_tests_properties(${TARGET} PROPERTIES TIMEOUT 900
      ENVIRONMENT "QV_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  else()
    gtest_discover_tests(${TARGET} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
