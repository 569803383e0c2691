# Cross build for aarch64 Linux: see debian_cross.cmake.
set(DERIVE_CROSS_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
