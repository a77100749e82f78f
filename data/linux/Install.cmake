# Included from app/: the tazuclick executable and its installed files.
include(GNUInstallDirs)
find_package(Qt6 REQUIRED COMPONENTS Widgets)

set(TAZU_LINUX_DATA ${PROJECT_SOURCE_DIR}/data/linux)
set(TAZU_HELP_PAGE ${PROJECT_SOURCE_DIR}/data/help/TazuClk.html)

add_executable(tazuclick ${CMAKE_CURRENT_SOURCE_DIR}/LinuxMain.cpp)
target_link_libraries(tazuclick PRIVATE tazu_entry tazu_qt tazu_x11)
# The sound and the help are looked for beside the executable too, so the build runs
# as installed. The help is copied whenever it changes, not only when the program links.
add_custom_command(TARGET tazuclick POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAZU_LINUX_DATA}/Tazuclick.wav
          $<TARGET_FILE_DIR:tazuclick>/Tazuclick.wav)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/TazuClk.html
  COMMAND ${CMAKE_COMMAND} -E copy ${TAZU_HELP_PAGE} ${CMAKE_CURRENT_BINARY_DIR}/TazuClk.html
  DEPENDS ${TAZU_HELP_PAGE})
add_custom_target(tazuclick_help DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/TazuClk.html)
add_dependencies(tazuclick tazuclick_help)

install(TARGETS tazuclick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TAZU_LINUX_DATA}/Tazuclick.wav ${TAZU_HELP_PAGE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tazuclick)
install(FILES ${TAZU_LINUX_DATA}/tazuclick.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAZU_LINUX_DATA}/tazuclick.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
