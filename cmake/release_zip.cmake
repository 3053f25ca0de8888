# Run by CPack on the zip it made, before it is copied out and its checksum is written: every time
# in it becomes SOURCE_DATE_EPOCH when that is set, else the time of the commit the sources are at,
# so that the same commit gives the same zip whenever and wherever it is built.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_RELEASE_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  set(epoch 315532800)  # 1980-01-01, the earliest time a zip can hold
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${CPACK_RELEASE_PYTHON}" -B "${CPACK_RELEASE_SOURCE_DIR}/cmake/fix_zip_times.py"
                          "${package}" ${epoch}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
