# End-to-end tests of the real task helper program: natively in sandboxes with a stand-in task
# tool; in the Windows cross builds under Wine with Wine's own schtasks.exe, registry and message
# box. The i686 build, the shipped one, also checks the executable itself and its payload ZIP
# (label "image": these need no Wine).
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME taskhelper_e2e
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_posix.sh" $<TARGET_FILE:taskhelper>
            "${CMAKE_SOURCE_DIR}/samples" "${CMAKE_CURRENT_LIST_DIR}/stand-in-schtasks.sh")
  set_tests_properties(taskhelper_e2e PROPERTIES TIMEOUT 120)
elseif(WIN32)
  add_test(NAME taskhelper_wine_e2e
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_wine.sh"
                   "$<TARGET_FILE:taskhelper>" "${CMAKE_SOURCE_DIR}/samples")
  # Its own Wine prefix and wineserver: it may run beside the unit tests.
  set_tests_properties(taskhelper_wine_e2e PROPERTIES TIMEOUT 900)

  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    add_test(NAME taskhelper_image
             COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_image.sh" "$<TARGET_FILE:taskhelper>")
    add_test(NAME taskhelper_payload
             COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_payload.sh" "${CMAKE_CPACK_COMMAND}"
                     "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:taskhelper>" "${CMAKE_SOURCE_DIR}/samples")
    set_tests_properties(taskhelper_image taskhelper_payload PROPERTIES LABELS image)
  endif()
endif()
