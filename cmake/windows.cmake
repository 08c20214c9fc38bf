# The Windows package: polar-<version>-win64.zip holding polar.exe and polar.txt, the manual page
# as plain text with CR LF line ends, rendered from doc/polar.1 at build time.
find_program(POLAR_GROFF groff REQUIRED)
set(POLAR_MANUAL ${CMAKE_BINARY_DIR}/polar.txt)
add_custom_command(
  OUTPUT ${POLAR_MANUAL}
  COMMAND ${CMAKE_COMMAND} -DGROFF=${POLAR_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/doc/polar.1 -DOUTPUT=${POLAR_MANUAL}
          -P ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/polar.1 ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
  COMMENT "Rendering the manual as plain text")
add_custom_target(polar_manual ALL DEPENDS ${POLAR_MANUAL})

install(TARGETS polar RUNTIME DESTINATION .)
install(FILES ${POLAR_MANUAL} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
