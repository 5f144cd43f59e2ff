# The release zip: tobrel.exe, the user guide and the licence, at the top
# level. Texts get CRLF line ends for Notepad; the guide keeps its UTF-8
# byte-order mark.
set(TOBREL_DOCS "${CMAKE_BINARY_DIR}/docs")
configure_file(docs/readme.txt "${TOBREL_DOCS}/readme.txt" @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE "${TOBREL_DOCS}/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)

install(TARGETS tobrel RUNTIME DESTINATION .)
install(FILES "${TOBREL_DOCS}/readme.txt" "${TOBREL_DOCS}/LICENSE.txt" DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tobrel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "tobrel-${PROJECT_VERSION}-win32")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
# Entry times come from SOURCE_DATE_EPOCH, which the release script takes
# from the last commit.
include(CPack)
