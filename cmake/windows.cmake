# The Windows package: polar-<version>-win64.zip holding each program, polar.exe and
# polar-station.exe, and its manual page as plain text with CR LF line ends, polar.txt and
# polar-station.txt, rendered from doc/<program>.1 at build time; and the licence, LICENSE.txt, with
# CR LF line ends too.
find_program(POLAR_GROFF groff REQUIRED)
set(manuals)
foreach(program IN LISTS POLAR_PROGRAMS)
  set(manual ${CMAKE_BINARY_DIR}/${program}.txt)
  add_custom_command(
    OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${POLAR_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/doc/${program}.1 -DOUTPUT=${manual}
            -P ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/${program}.1 ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
    COMMENT "Rendering the manual of ${program} as plain text")
  list(APPEND manuals ${manual})
endforeach()
add_custom_target(polar_manuals ALL DEPENDS ${manuals})

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${CMAKE_BINARY_DIR}/LICENSE.txt "${licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

install(TARGETS ${POLAR_PROGRAMS} RUNTIME DESTINATION .)
install(FILES ${manuals} ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
