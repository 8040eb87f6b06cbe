# End-to-end checks of xmltool: it runs over fixtures and its output is compared with what is
# expected. The script needs a POSIX shell, so cross builds leave it out.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME xmltool.commands
           COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/xmltool/run.sh" "$<TARGET_FILE:xmltool>")
endif()
