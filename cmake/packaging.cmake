# The download for Windows users. In a Windows build folder, `cpack` (or
# `cpack --preset windows-x64`) makes ledbanner-<version>-win64.zip, or -win32.zip for the 32-bit
# build: the stripped ledbanner.exe and README.txt, at the top of the archive.
#
# Included by the top-level CMakeLists.txt when building for Windows.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LEDBANNER_PACKAGE_ARCH win64)
else()
  set(LEDBANNER_PACKAGE_ARCH win32)
endif()

# Windows line ends, so that every editor on Windows shows the readme as it is meant.
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt.in
               ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE WIN32)

install(TARGETS ledbanner RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ledbanner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ledbanner-${PROJECT_VERSION}-${LEDBANNER_PACKAGE_ARCH})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# Unpacked with "Extract All", the archive's own name is already the folder's.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The static C++ run-time brings debug sections along even into a release build; strip them.
set(CPACK_STRIP_FILES ON)
include(CPack)
