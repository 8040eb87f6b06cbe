# Where users of the library find its headers ("xml/document/XmlDocument.h" and the rest). The
# repository root would also hand them driver/, tools/ and tests/, so the build tree gets a folder
# of its own that holds only a link to xml/; once installed, the headers lie in the library's own
# include folder (see Install.cmake).
set(QV_PUBLIC_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include")
set(_link "${QV_PUBLIC_INCLUDE_DIR}/xml")
file(MAKE_DIRECTORY "${QV_PUBLIC_INCLUDE_DIR}")
if(IS_SYMLINK "${_link}")
  file(READ_SYMLINK "${_link}" _target)
  if(NOT _target STREQUAL "${PROJECT_SOURCE_DIR}/xml")
    file(REMOVE "${_link}")
  endif()
endif()
if(NOT EXISTS "${_link}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/xml" "${_link}" SYMBOLIC RESULT _failed)
  if(_failed)
    message(WARNING "Cannot link ${_link} to the library's headers (${_failed}); targets that "
                    "link the library in this build tree see the whole source tree instead.")
    set(QV_PUBLIC_INCLUDE_DIR "${PROJECT_SOURCE_DIR}")
  endif()
endif()

# Installed: <prefix>/include/quorvane/xml/..., so that the include path holds nothing else.
set(QV_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/quorvane")
target_include_directories(xmlcore INTERFACE
  "$<BUILD_INTERFACE:${QV_PUBLIC_INCLUDE_DIR}>"
  "$<INSTALL_INTERFACE:${QV_INSTALL_INCLUDEDIR}>")
