# Cross build for aarch64 Linux with Debian's aarch64-linux-gnu compilers; ctest
# runs the tests under qemu-user, with the target's libraries from the
# cross sysroot and from multiarch.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
# GoogleTest from Debian's multiarch package libgtest-dev:<arch>.
set(GTest_DIR /usr/lib/aarch64-linux-gnu/cmake/GTest CACHE PATH "GoogleTest for the target")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
find_program(DERIVE_QEMU NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DERIVE_QEMU} -L /usr/aarch64-linux-gnu)
