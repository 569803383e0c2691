# Cross build for Linux on DERIVE_CROSS_PROCESSOR with Debian's
# <processor>-linux-gnu compilers; ctest runs the tests under qemu-user,
# with the target's libraries from the cross sysroot and from multiarch.
# Included by the toolchain file of each processor, which sets the name.
set(triple ${DERIVE_CROSS_PROCESSOR}-linux-gnu)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${DERIVE_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
# GoogleTest from Debian's multiarch package libgtest-dev:<arch>.
set(GTest_DIR /usr/lib/${triple}/cmake/GTest CACHE PATH "GoogleTest for the target")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
find_program(DERIVE_QEMU NAMES qemu-${DERIVE_CROSS_PROCESSOR} qemu-${DERIVE_CROSS_PROCESSOR}-static
  REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DERIVE_QEMU} -L /usr/${triple})
