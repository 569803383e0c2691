# cmake -P script: install BUILD_TREE into WORK_DIR/prefix, then build the
# consumer's main.cpp with nothing but the compiler and what
# `pkg-config --cflags --libs derive` says, as Meson, autotools or a plain
# Makefile would, and run it.
foreach(var BUILD_TREE CONSUMER_SOURCE WORK_DIR CXX_COMPILER PKG_CONFIG EXPECTED_VERSION LIBDIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "pkg_config_consumer.cmake needs -D${var}=...")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${step}: ${out}")
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
run("install" ${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix ${prefix} ${config_args})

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

set(consumer ${WORK_DIR}/derive_pkg_config_consumer)
run("compile and link" ${CXX_COMPILER} -std=c++20 ${CONSUMER_SOURCE}/main.cpp ${flags}
  -o ${consumer})
run("run consumer" ${consumer})
