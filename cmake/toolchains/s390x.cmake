# Cross build for s390x Linux with Debian's s390x-linux-gnu compilers; ctest
# runs the tests under qemu-user, with the target's libraries from the
# cross sysroot and from multiarch.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
# GoogleTest from Debian's multiarch package libgtest-dev:<arch>.
set(GTest_DIR /usr/lib/s390x-linux-gnu/cmake/GTest CACHE PATH "GoogleTest for the target")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
find_program(DERIVE_QEMU NAMES qemu-s390x qemu-s390x-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DERIVE_QEMU} -L /usr/s390x-linux-gnu)
