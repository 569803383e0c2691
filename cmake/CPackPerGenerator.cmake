# Read by cpack once per generator: the .deb packages install under /usr,
# the tarball holds one relocatable tree (bin, include, lib, share) of both
# parts.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
endif()
