# The headers that lay in xml/text/ before it was split by purpose. For one release an installed
# copy of the library still answers the old include paths with small forwarding headers, so that
# programs written against the old paths keep building; the build tree offers only the new paths.
set(_legacy_headers
  "AsciiScan.h=unicode/AsciiScan.h"
  "ByteSink.h=io/ByteSink.h"
  "CodepageTable.h=encoding/CodepageTable.h"
  "DateTime.h=values/DateTime.h"
  "EncodingPlatform.h=encoding/EncodingPlatform.h,unicode/CompareTextPlatform.h"
  "EncodingTable.h=encoding/EncodingTable.h"
  "Encodings.h=encoding/Encodings.h"
  "Escape.h=unicode/Escape.h"
  "ExtendedMultiply.h=values/ExtendedMultiply.h"
  "FileReplace.h=io/FileReplace.h"
  "StreamFormatReading.h=io/StreamFormatReading.h"
  "Streams.h=io/Streams.h"
  "StringTable.h=symbols/StringTable.h"
  "SymbolArena.h=symbols/SymbolArena.h"
  "SymbolIndex.h=symbols/SymbolIndex.h"
  "Types.h=base/Types.h"
  "Utf8Scan.h=unicode/Utf8Scan.h"
  "Utf8Writing.h=unicode/Utf8Writing.h"
  "ValueStreams.h=io/ValueStreams.h"
  "ValueText.h=values/ValueText.h"
  "Win32Text.h=unicode/Win32Text.h")

set(_legacy_dir "${PROJECT_BINARY_DIR}/legacy-include/xml/text")
foreach(_entry IN LISTS _legacy_headers)
  string(REPLACE "=" ";" _pair "${_entry}")
  list(GET _pair 0 _old)
  list(GET _pair 1 _new)
  string(REPLACE "," ";" _new "${_new}")
  set(_text "#pragma once\n// Moved; this path is kept for one release. Include the new path instead.\n")
  foreach(_path IN LISTS _new)
    string(APPEND _text "#include \"xml/${_path}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT "${_legacy_dir}/${_old}" CONTENT "${_text}")
endforeach()
install(DIRECTORY "${_legacy_dir}/" DESTINATION "${QV_INSTALL_INCLUDEDIR}/xml/text")
