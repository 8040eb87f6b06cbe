# The installed library as its users meet it: tests/install/install_test.sh installs this build
# into a temporary prefix and builds the example in tests/install/consumer with this build's
# compiler, through CMake and through pkg-config. Not in cross builds (nothing here runs the
# program) nor under the sanitizers (the example would need their runtime too).
if(NOT CMAKE_CROSSCOMPILING AND NOT QV_SANITIZE)
  # What a target that links the library gets on its include path in this build tree.
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/xml-interface-includes.txt"
       CONTENT "$<JOIN:$<TARGET_PROPERTY:xmlcore,INTERFACE_INCLUDE_DIRECTORIES>,\n>\n")
  list(JOIN QV_WARNINGS " " _flags)
  add_test(NAME install_consumer
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/install_test.sh" "${CMAKE_COMMAND}"
                   "${CMAKE_GENERATOR}" "${CMAKE_BINARY_DIR}" "${CMAKE_CXX_COMPILER}" "${_flags}"
                   "${CMAKE_CURRENT_LIST_DIR}/consumer")
  set_tests_properties(install_consumer PROPERTIES TIMEOUT 600)
endif()
