# The rational normal form in the page: GMP, MPFR and FLINT compiled to
# WebAssembly from Debian's source packages by web/deps/build.sh (once a
# machine, then from its cache) into the build tree, as find_package(FLINT)
# needs them at configure time.
set(web_deps ${CMAKE_BINARY_DIR}/web-deps)
set(web_deps_dir ${PROJECT_SOURCE_DIR}/web/deps)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${web_deps_dir}/build.sh ${web_deps_dir}/flint-config.h ${web_deps_dir}/flint-sources.txt)
execute_process(
  COMMAND bash ${web_deps_dir}/build.sh ${web_deps}/prefix ${web_deps}/work
  RESULT_VARIABLE web_deps_status)
if(NOT web_deps_status EQUAL 0)
  message(FATAL_ERROR "GMP, MPFR and FLINT for WebAssembly failed to build (web/deps/build.sh)")
endif()
set(FLINT_INCLUDE_DIR ${web_deps}/prefix/include)
set(FLINT_LIBRARY ${web_deps}/prefix/lib/libflint.a)
set(GMP_INCLUDE_DIR ${web_deps}/prefix/include)
set(GMP_LIBRARY ${web_deps}/prefix/lib/libgmp.a)
set(FLINT_DEPENDENCY_LIBRARIES ${web_deps}/prefix/lib/libmpfr.a)
