# The installer's payload: `cmake --build --preset win32 --target package` makes a ZIP that holds
# taskhelper.exe and its two templates side by side, as the installer lays them down. They form
# the install component "helper", which a plain `cmake --install` leaves out.
install(TARGETS taskhelper RUNTIME DESTINATION . COMPONENT helper EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/samples/synctask.xml" "${PROJECT_SOURCE_DIR}/samples/tvk.xml"
        DESTINATION . COMPONENT helper EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorvane-taskhelper)
set(CPACK_PACKAGE_FILE_NAME "quorvane-taskhelper-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Only the helper component goes in (build folder; project; component; folder in the ZIP).
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};helper;/")
include(CPack)
