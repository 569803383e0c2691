# Read by cpack once per generator: the .deb installs under /usr, the
# tarball holds a relocatable tree (bin, include, lib, share).
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
