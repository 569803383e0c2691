# cmake -P script: install BUILD_TREE into WORK_DIR/prefix, configure and
# build the consumer in WORK_DIR/consumer against that prefix, run it.
set(REQUIRED_VARIABLES CONSUMER_SOURCE GENERATOR CXX_COMPILER EXPECTED_VERSION)
include(${CMAKE_CURRENT_LIST_DIR}/fresh_install.cmake)
set(consumer_build ${WORK_DIR}/consumer)

foreach(file bin/derive include/derive/derive.h include/derive/expr_string.h
    include/derive/observer.h include/derive/pipeline.h)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()
file(GLOB manual ${prefix}/share/man/man1/derive.1*)
file(GLOB_RECURSE package_config ${prefix}/deriveConfig.cmake)
if(NOT manual OR NOT package_config)
  message(FATAL_ERROR "the installed tree lacks the manual page or deriveConfig.cmake")
endif()

set(make_program_arg)
if(MAKE_PROGRAM)
  set(make_program_arg -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
# The consumer checks that find_package took the package from the fresh
# prefix, not from an older installation elsewhere.
run("configure consumer" ${CMAKE_COMMAND}
  -S ${CONSUMER_SOURCE} -B ${consumer_build} -G ${GENERATOR}
  ${make_program_arg}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
  -DCMAKE_BUILD_TYPE=${CONFIG}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
  -DEXPECTED_PREFIX=${prefix}
  -DEXPECTED_VERSION=${EXPECTED_VERSION})
run("build consumer" ${CMAKE_COMMAND} --build ${consumer_build} ${config_args})

find_program(consumer NAMES derive_consumer PATHS ${consumer_build} ${consumer_build}/${CONFIG}
  NO_DEFAULT_PATH NO_CACHE)
if(NOT consumer)
  message(FATAL_ERROR "the consumer was not built")
endif()
run("run consumer" ${consumer})
message(STATUS "consumer said: ${output}")
