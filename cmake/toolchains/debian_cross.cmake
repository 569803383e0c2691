# Cross build for Linux on DERIVE_CROSS_PROCESSOR with Debian's
# <processor>-linux-gnu compilers; ctest runs the tests under qemu-user,
# with the target's libraries from multiarch (or the cross sysroot).
# Included by the toolchain file of each processor, which sets the name.
set(triple ${DERIVE_CROSS_PROCESSOR}-linux-gnu)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${DERIVE_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
# FLINT's headers for the target come first, from Debian's libflint-dev of
# the target that .ci/install-deps unpacks (it is not multiarch): the
# machine's own in /usr/include/flint are another architecture's. Then the
# cross compilers' sysroot, then the target's multiarch libraries (GMP,
# MPFR, FLINT's) in /usr/lib/<triple>.
get_filename_component(derive_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${derive_source_dir}/build/cross-sysroot/${triple} /usr/${triple} /)
# GoogleTest from Debian's multiarch package libgtest-dev:<arch>.
set(GTest_DIR /usr/lib/${triple}/cmake/GTest CACHE PATH "GoogleTest for the target")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
find_program(DERIVE_QEMU NAMES qemu-${DERIVE_CROSS_PROCESSOR} qemu-${DERIVE_CROSS_PROCESSOR}-static
  REQUIRED)
# The loader and the C library the tests run with are of one glibc: the
# target's multiarch libc6:<arch> where it is installed (FLINT's library is
# built against it, and the loader would take its C library from there even
# under the cross compilers' sysroot), else the cross compilers' own.
if(EXISTS /usr/lib/${triple}/libc.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DERIVE_QEMU} -L /)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DERIVE_QEMU} -L /usr/${triple})
endif()
