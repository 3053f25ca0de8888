# The release: `cmake --build <tree> --target package` writes SerialLookup-<version>-win32.zip
# (with -sample when the program asks a lookup service on this machine) and its SHA-256 beside it.
# The zip holds the program and a short bilingual README.txt.

# A build that asks the local machine is a sample: its name and its text say so.
if(LOOKUP_HOST MATCHES "^(127\\.[0-9.]+|localhost|\\[::1\\])(:[0-9]+)?$")
  set(RELEASE_SAMPLE ON)
  set(RELEASE_NOTE_ZH "（示例版本：查询的是本机上的示例服务，查不到真实设备）")
  set(RELEASE_NOTE_EN " (a sample build: it asks the sample service on this computer and knows no real device)")
else()
  set(RELEASE_SAMPLE OFF)
  set(RELEASE_NOTE_ZH "")
  set(RELEASE_NOTE_EN "")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(release_platform win64)
else()
  set(release_platform win32)
endif()

# UTF-8 with a byte-order mark (in the template) and CRLF, which Notepad shows right from XP on.
set(release_readme ${CMAKE_BINARY_DIR}/release/README.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/release_readme.txt.in ${release_readme} @ONLY
               NEWLINE_STYLE CRLF)

install(TARGETS serial_lookup RUNTIME DESTINATION .)
install(FILES ${release_readme} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME SerialLookup)
set(CPACK_PACKAGE_VENDOR Tovik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "SerialLookup-${PROJECT_VERSION}-${release_platform}")
if(RELEASE_SAMPLE)
  string(APPEND CPACK_PACKAGE_FILE_NAME "-sample")
endif()
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# The zip's times are the commit's (or SOURCE_DATE_EPOCH), not the build's (release_zip.cmake).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_RELEASE_PYTHON ${Python3_EXECUTABLE})
set(CPACK_RELEASE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/release_zip.cmake)
include(CPack)
