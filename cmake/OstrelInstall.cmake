# Installs the engine and toolkit as a package other programs build on:
#   include/ostrel/<module>/...        the public headers
#   lib/libostrel_*.a (or .so)         one library per module, the built-in fonts
#   lib/cmake/Ostrel/                  find_package(Ostrel): Ostrel::engine, Ostrel::audio, ...
#   lib/pkgconfig/ostrel.pc            pkg-config --cflags --libs ostrel
# Included last by the top-level CMakeLists, when every library exists.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Modules whose headers are installed, by folder.
set(OSTREL_HEADER_FOLDERS core platform system media graphics audio fonts net process script joystick engine)
foreach(folder ${OSTREL_HEADER_FOLDERS})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrel/${folder}
          COMPONENT dev FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/builtin_fonts.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrel/assets
        COMPONENT dev)

get_property(ostrel_libraries GLOBAL PROPERTY OSTREL_LIBRARIES)
# Ostrel::ostrel: every module at once, for programs that want the whole toolkit.
add_library(ostrel_all INTERFACE)
target_link_libraries(ostrel_all INTERFACE ${ostrel_libraries})
set_target_properties(ostrel_all PROPERTIES EXPORT_NAME ostrel)
list(APPEND ostrel_libraries ostrel_all)
install(TARGETS ${ostrel_libraries} EXPORT OstrelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrel ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT OstrelTargets NAMESPACE Ostrel:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ostrel COMPONENT dev)

# The third-party libraries the imported targets name, found again by the
# package's config file exactly as this build finds them.
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OstrelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/OstrelConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ostrel)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OstrelConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OstrelConfig.cmake ${PROJECT_BINARY_DIR}/OstrelConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ostrel COMPONENT dev)

# pkg-config: the libraries in link order (users first, what they use after).
set(OSTREL_PC_LIBS)
foreach(module engine collision graphics builtin_fonts audio fonts net process script joystick system media
               platform core)
  if(TARGET ostrel_${module})
    get_target_property(type ostrel_${module} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      string(APPEND OSTREL_PC_LIBS " -lostrel_${module}")
    endif()
  endif()
endforeach()
set(OSTREL_PC_REQUIRES "gl glu glew libpng libjpeg freetype2")
foreach(dep ${OSTREL_PKG_CONFIG_DEPS})
  string(REGEX REPLACE "^[^=]*=" "" module ${dep})
  string(APPEND OSTREL_PC_REQUIRES " ${module}")
endforeach()
# From lib/pkgconfig (or lib/<triplet>/pkgconfig) back up to the prefix.
string(REGEX REPLACE "[^/]+" ".." OSTREL_PC_UP "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
configure_file(${PROJECT_SOURCE_DIR}/cmake/ostrel.pc.in ${PROJECT_BINARY_DIR}/ostrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ostrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# A Debian package of the same files: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME "libostrel-dev")
set(CPACK_PACKAGE_VENDOR "Korvane project")
set(CPACK_PACKAGE_CONTACT "Korvane maintainers <maintainers@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ostrel 3D scene engine and game toolkit (headers, libraries, CMake and pkg-config files)")
set(CPACK_DEBIAN_PACKAGE_SECTION "libdevel")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-dev, libgl-dev, libglu1-mesa-dev, libglew-dev, libpng-dev, libjpeg62-turbo-dev, libfreetype-dev, libvorbis-dev, libopenal-dev, libenet-dev, liblua5.1-0-dev")
set(CPACK_COMPONENTS_ALL dev runtime)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)

# API reference: `cmake --build <build> --target docs` writes HTML from the
# public headers' comments to <build>/docs/html.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME "Ostrel")
  set(DOXYGEN_PROJECT_BRIEF "3D scene engine and game toolkit")
  set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
  set(DOXYGEN_EXTRACT_ALL YES)
  set(DOXYGEN_FILE_PATTERNS *.h)
  set(DOXYGEN_RECURSIVE YES)
  set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR})
  set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/engine/README.md)
  set(DOXYGEN_GENERATE_LATEX NO)
  set(DOXYGEN_QUIET YES)
  set(DOXYGEN_WARN_IF_UNDOCUMENTED NO)
  list(TRANSFORM OSTREL_HEADER_FOLDERS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE doc_inputs)
  doxygen_add_docs(docs ${doc_inputs} ${PROJECT_SOURCE_DIR}/engine/README.md
                   COMMENT "Writing the API reference to ${PROJECT_BINARY_DIR}/docs/html")
endif()
