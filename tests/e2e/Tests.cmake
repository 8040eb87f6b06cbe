# End-to-end tests of the real task helper program in sandboxes with a stand-in task tool.
if(TARGET taskhelper AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME taskhelper_e2e
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_posix.sh" $<TARGET_FILE:taskhelper>
            "${CMAKE_SOURCE_DIR}/samples" "${CMAKE_CURRENT_LIST_DIR}/stand-in-schtasks.sh")
  set_tests_properties(taskhelper_e2e PROPERTIES TIMEOUT 120)
endif()
