# FLINT, the library of number theory whose polynomials in several variables
# over the rationals give the simplifier its greatest common divisors and
# factors. Debian's libflint-dev has neither a CMake nor a pkg-config file:
# the header and the library are looked for. Defines FLINT::flint.
find_path(FLINT_INCLUDE_DIR flint/fmpq_mpoly_factor.h)
find_library(FLINT_LIBRARY flint)
find_path(GMP_INCLUDE_DIR gmp.h)
find_library(GMP_LIBRARY gmp)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(FLINT
  REQUIRED_VARS FLINT_LIBRARY FLINT_INCLUDE_DIR GMP_LIBRARY GMP_INCLUDE_DIR)
if(FLINT_FOUND AND NOT TARGET FLINT::flint)
  set(flint_links ${FLINT_DEPENDENCY_LIBRARIES} ${GMP_LIBRARY})
  add_library(FLINT::flint UNKNOWN IMPORTED)
  set_target_properties(FLINT::flint PROPERTIES
    IMPORTED_LOCATION "${FLINT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FLINT_INCLUDE_DIR};${GMP_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${flint_links}")
endif()
mark_as_advanced(FLINT_INCLUDE_DIR FLINT_LIBRARY GMP_INCLUDE_DIR GMP_LIBRARY)
