# What `cmake --install` puts beside the targets (whose own rules are in their folders), and the CMake
# package and the pkg-config file that let other projects use the installed library.
include(CMakePackageConfigHelpers)

install(FILES ${PROJECT_SOURCE_DIR}/man/glyphpack.1 ${PROJECT_SOURCE_DIR}/man/glyphunpack.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# find_package(glyphtools): the targets glyphtools::gamedata and glyphtools::pixora.
set(GLYPH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/glyphtools)
install(EXPORT glyphtoolsTargets NAMESPACE glyphtools:: DESTINATION ${GLYPH_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/glyphtoolsConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/glyphtoolsConfig.cmake INSTALL_DESTINATION ${GLYPH_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/glyphtoolsConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/glyphtoolsConfig.cmake ${PROJECT_BINARY_DIR}/glyphtoolsConfigVersion.cmake
        DESTINATION ${GLYPH_CMAKE_DIR})

# pkg-config glyphtools. The file finds the tree from its own place (${pcfiledir}), so it stays right when
# the prefix is chosen at install time (cmake --install --prefix) or the tree is moved.
set(GLYPH_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH GLYPH_PKGCONFIG_TO_PREFIX /${GLYPH_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" GLYPH_PKGCONFIG_TO_PREFIX "${GLYPH_PKGCONFIG_TO_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(GLYPH_PKGCONFIG_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(GLYPH_PKGCONFIG_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/glyphtools.pc.in ${PROJECT_BINARY_DIR}/glyphtools.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/glyphtools.pc DESTINATION ${GLYPH_PKGCONFIG_DIR})
