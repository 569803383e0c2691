# What is installed, in two parts, and the Debian packages made of them:
#   program  the derive package: the program, its manual page, copyright
#            and changelog;
#   dev      the libderive-dev package: the static libraries of the engine
#            and the per-line pipeline, their headers, the CMake package
#            files and derive.pc (src/engine, src/pipeline).
# A plain `cmake --install` installs both.

find_program(DERIVE_GZIP gzip REQUIRED)
# Compressed as Debian wants them: best compression, no name or time stamp.
function(derive_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${DERIVE_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
derive_gzip(${PROJECT_SOURCE_DIR}/man/derive.1 ${PROJECT_BINARY_DIR}/derive.1.gz)
derive_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(derive_documents ALL
  DEPENDS ${PROJECT_BINARY_DIR}/derive.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)

install(FILES ${PROJECT_BINARY_DIR}/derive.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT program)
foreach(package program:derive dev:libderive-dev)
  string(REPLACE ":" ";" package ${package})
  list(GET package 0 component)
  list(GET package 1 name)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME derive)
set(CPACK_PACKAGE_VENDOR "The derive authors")
set(CPACK_PACKAGE_CONTACT "The derive authors <derive-authors@example.org>")
# Each package's description begins with its own summary line. CPack puts a
# common summary in front of them unless it is CPack's own default, so that
# default it is.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL program dev)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME derive)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
  "symbolic differentiator for the text console
derive reads functions of x in ordinary infix notation and prints their
first derivatives with respect to x: in a dialogue at the terminal, with
line editing and history, for expressions given as arguments, or in batch
mode, one derivative per input line, for scripts.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libderive-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# A program that links the pipeline's static library links FLINT too.
if(DERIVE_NORMAL_FORM)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libflint-dev (>= 2.9.0)")
endif()
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "symbolic differentiator for the text console - engine library
The engine of derive as a static C++ library, and the per-line pipeline
that gives a line's whole answer as the program prints it (simplified,
LaTeX, values, steps, the common notation), with their headers, a CMake
package configuration (find_package(derive), targets derive::engine and
derive::pipeline) and a pkg-config file (pkg-config --cflags --libs derive).")
find_program(DERIVE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(DERIVE_FILE_COMMAND file)
if(DERIVE_DPKG_SHLIBDEPS AND DERIVE_FILE_COMMAND)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libedit2 (>= 3.1), libflint17 (>= 2.9.0), libgcc-s1 (>= 3.0), libgmp10, libstdc++6 (>= 12)")
endif()
# The tarball unpacks to derive-VERSION-Linux/bin, ..., not .../usr/bin, and
# holds both parts.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)
include(CPack)
