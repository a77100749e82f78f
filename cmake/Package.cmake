# The Debian package of the Linux program: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package). Its files are those of `cmake --install`
# (data/linux/Install.cmake), plus the copyright, changelog and manual page that Debian
# asks for.
if(NOT TARGET tazuclick)
  return()
endif()
include(GNUInstallDirs)

set(TAZU_DEBIAN_REVISION 1)
set(TAZU_MAINTAINER "TazuClick developers <maintainers@tazuclick.example>")
set(TAZU_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tazuclick)

# Debian wants the changelog and the manual page compressed at best, with no name or
# time stamp in the header; `cmake --install` puts them in place as well.
find_program(TAZU_GZIP gzip REQUIRED)
function(tazu_gzip Source Output)
  execute_process(COMMAND ${TAZU_GZIP} -9nc ${Source} OUTPUT_FILE ${Output}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

string(TIMESTAMP TAZU_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/data/linux/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/package/changelog.Debian @ONLY)
tazu_gzip(${PROJECT_BINARY_DIR}/package/changelog.Debian
          ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz)
configure_file(${PROJECT_SOURCE_DIR}/data/linux/tazuclick.1.in ${PROJECT_BINARY_DIR}/package/tazuclick.1
               @ONLY)
tazu_gzip(${PROJECT_BINARY_DIR}/package/tazuclick.1 ${PROJECT_BINARY_DIR}/package/tazuclick.1.gz)

install(FILES ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz DESTINATION ${TAZU_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${TAZU_DOC_DIR} RENAME copyright)
install(FILES ${PROJECT_BINARY_DIR}/package/tazuclick.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tazuclick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TAZU_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dwell clicker toolbar: clicks where the pointer rests")
set(CPACK_PACKAGE_DESCRIPTION
    "TazuClick (たずクリック。) is a small toolbar that stays on top of every
window and clicks for people who can move a pointer but cannot press its
buttons. Move the pointer where a click should go and hold it still: after
the dwell time the toolbar clicks there. Its buttons choose a double click,
a drag, a right click or the Alt key for the next rest, and everything, the
menu included, works by moving and resting the pointer alone.

The program runs on X11; under Wayland it works over XWayland windows only.")
# The binary reads its sound from the data folder built into it, so the package
# installs where the build was configured to.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAZU_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAZU_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tazuclick.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its X11 platform plugin at run time, and the program libcanberra at its first
# sound, so dpkg-shlibdeps sees neither; the toolbar's captions are Japanese, unreadable without a font that has them. Its help and
# web items open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libcanberra0, fonts-ipafont-gothic | fonts-japanese-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
