# End-to-end tests of the real task helper program: natively in sandboxes with a stand-in task
# tool; in the Windows cross build under Wine with Wine's own schtasks.exe, registry and message
# box, plus checks of the shipped executable itself.
if(TARGET taskhelper AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME taskhelper_e2e
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_posix.sh" $<TARGET_FILE:taskhelper>
            "${CMAKE_SOURCE_DIR}/samples" "${CMAKE_CURRENT_LIST_DIR}/stand-in-schtasks.sh")
  set_tests_properties(taskhelper_e2e PROPERTIES TIMEOUT 120)
endif()

if(WIN32 AND CMAKE_CROSSCOMPILING AND TARGET taskhelper)
  add_test(NAME taskhelper_wine_e2e
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_wine.sh"
                   "$<TARGET_FILE:taskhelper>" "${CMAKE_SOURCE_DIR}/samples")
  # Its own Wine prefix and wineserver: it may run beside the unit tests.
  set_tests_properties(taskhelper_wine_e2e PROPERTIES TIMEOUT 900)

  add_test(NAME taskhelper_image
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskhelper_image.sh" "$<TARGET_FILE:taskhelper>")
endif()
