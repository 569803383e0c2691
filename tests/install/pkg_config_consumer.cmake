# cmake -P script: install BUILD_TREE into WORK_DIR/prefix, then build the
# consumer's main.cpp with nothing but the compiler and what
# `pkg-config --cflags --libs derive` says, as Meson, autotools or a plain
# Makefile would, and run it.
set(REQUIRED_VARIABLES CONSUMER_SOURCE CXX_COMPILER PKG_CONFIG EXPECTED_VERSION LIBDIR)
include(${CMAKE_CURRENT_LIST_DIR}/fresh_install.cmake)

# Only the fresh installation may answer.
set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/${LIBDIR}/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})
run("pkg-config --modversion" ${PKG_CONFIG} --modversion derive)
if(NOT output STREQUAL EXPECTED_VERSION)
  message(FATAL_ERROR "pkg-config found derive ${output}, not ${EXPECTED_VERSION}")
endif()
run("pkg-config --cflags --libs" ${PKG_CONFIG} --cflags --libs derive)
separate_arguments(flags UNIX_COMMAND "${output}")
string(FIND "${output}" "${prefix}/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "pkg-config's flags do not point into ${prefix}: ${output}")
endif()

# The build's own flags too: a library built with sanitizers needs them.
separate_arguments(build_flags UNIX_COMMAND "${CXX_FLAGS} ${EXE_LINKER_FLAGS}")
set(consumer ${WORK_DIR}/derive_pkg_config_consumer)
run("compile and link" ${CXX_COMPILER} -std=c++20 ${build_flags} ${CONSUMER_SOURCE}/main.cpp
  ${flags} -o ${consumer})
run("run consumer" ${consumer})
