# The Debian package, polar_<version>_<arch>.deb, and the install rules it packs: the programs in
# bin/, their manuals compressed as Debian keeps them (gzip -9n: no name and no time stamp, so the
# same page gives the same bytes), the changelog and the copyright in share/doc/polar/, and the
# lintian override that says why the programs are static. A cross build packs for its target:
# build/aarch64/ makes polar_<version>_arm64.deb.
find_program(POLAR_GZIP gzip REQUIRED)

# A Debian package has no licence field: its copyright file names the licence, by Debian's name for
# it (MIT is Expat there), and holds its text.
set(debian_licence_MIT Expat)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/copyright licences REGEX "^License:")
if(NOT licences STREQUAL "License: ${debian_licence_${POLAR_LICENSE}}")
  message(FATAL_ERROR "packaging/copyright says '${licences}', not Debian's name for the ${POLAR_LICENSE} licence")
endif()

# Compresses FILE into debian/ of the build tree as NAME.gz, and sets OUT to that file.
function(polar_gzip file name out)
  set(output ${CMAKE_BINARY_DIR}/debian/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${CMAKE_BINARY_DIR}/debian/${name}
    COMMAND ${POLAR_GZIP} -9nf ${CMAKE_BINARY_DIR}/debian/${name}
    DEPENDS ${file}
    COMMENT "Compressing ${name}")
  set(${out} ${output} PARENT_SCOPE)
endfunction()

set(manuals)
foreach(program IN LISTS POLAR_PROGRAMS)
  polar_gzip(${PROJECT_SOURCE_DIR}/doc/${program}.1 ${program}.1 manual)
  list(APPEND manuals ${manual})
endforeach()
polar_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog changelog)
add_custom_target(polar_debian_files ALL DEPENDS ${manuals} ${changelog})

install(TARGETS ${POLAR_PROGRAMS} RUNTIME DESTINATION bin)
install(FILES ${manuals} DESTINATION share/man/man1)
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/polar)
# Only the package carries the override: a plain install has no lintian to tell.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME polar
        COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "polar developers <polar@polar-survey.org>")
set(CPACK_PACKAGE_DESCRIPTION
    "polar asks for the ten numbers of one polar survey on the console, one a line,
with its prompts in Polish: the station's coordinates, two reference points and
the directions measured to them, the direction and the distance to a new point.
It prints the new point's X and Y to the millimetre.

polar-station computes whole stations from a file: each station's orientation
from any number of reference points, with each reference's residual, then every
point measured from it, as text or CSV.

Angles are in grads (400 to a full turn), lengths in metres, and the formulas
run in 80-bit extended precision, the same digits in both programs.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The programs are static: they depend on no shared library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL aarch64)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
