# Cross build for s390x Linux: see debian_cross.cmake.
set(DERIVE_CROSS_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
