# What `cmake --install` puts beside the targets (whose own rules are in their folders), the CMake package
# and the pkg-config file that let other projects use the installed library, and the Debian package of the
# installed tree.
include(CMakePackageConfigHelpers)

install(FILES ${PROJECT_SOURCE_DIR}/man/glyphpack.1 ${PROJECT_SOURCE_DIR}/man/glyphunpack.1
              ${PROJECT_SOURCE_DIR}/man/gamedata.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# find_package(glyphtools): the targets glyphtools::gamedata and glyphtools::pixora.
set(GLYPH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/glyphtools)
install(EXPORT glyphtoolsTargets NAMESPACE glyphtools:: DESTINATION ${GLYPH_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/glyphtoolsConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/glyphtoolsConfig.cmake
                              INSTALL_DESTINATION ${GLYPH_CMAKE_DIR})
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

# cpack -G DEB: one package of the whole installed tree, its dependencies taken from the ELF files by
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphtools)
set(CPACK_PACKAGE_CONTACT "glyphtools developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Game-data library with font conversion and game-file programs")
set(CPACK_PACKAGE_DESCRIPTION
    "glyphpack and glyphunpack convert between 145x145 glyph-grid pictures
and 2055-byte ohf fonts. gamedata inspects, converts and draws fonts,
tilesets, spritesets, maps and the foreign files the library imports.
The static library gamedata, with its headers,
CMake package and pkg-config file, reads, edits and writes RGBA pictures
and loads and saves .rfn fonts; its picture codec is the shared library
libpixora. The Python module glyphtools gives the same models to
Python 3, with pixels and cells as NumPy arrays.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees only the libraries that the ELF files name. The others are named here by their
# packages: the decoders' libraries that pixora opens when a picture needs them, FreeType, which the library
# opens when an outline font is read, and the C++ runtime, which the programs and pixora have linked in but
# the users of the static library libgamedata link.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so.6
                OUTPUT_VARIABLE GLYPH_CXX_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(DPKG_QUERY dpkg-query)
set(GLYPH_DEPENDS "")
if(DPKG_QUERY)
  foreach(library ${PIXORA_OPENED_LIBRARIES} ${GAMEDATA_OPENED_LIBRARIES} ${GLYPH_CXX_RUNTIME})
    get_filename_component(library ${library} REALPATH)
    execute_process(COMMAND ${DPKG_QUERY} -S ${library} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                    ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
      list(APPEND GLYPH_DEPENDS ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
list(JOIN GLYPH_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The Python module is for one version of the interpreter and hands out NumPy arrays; the programs and the
# library need neither, so they are recommended rather than required. Pillow serves to_pil and from_pil.
if(TARGET glyphtools_python)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "python3 (>= ${GLYPH_PYTHON_VERSION}~), python3 (<< ${GLYPH_PYTHON_NEXT_VERSION}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-pil")
endif()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
