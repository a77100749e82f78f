# Included from app/: TazuClick.exe with its icon, manifest and version resource, and
# its help TazuClk.chm beside it.
enable_language(RC)
set(TAZU_WINDOWS_DATA ${PROJECT_SOURCE_DIR}/data/windows)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Free Pascal's help compiler (Debian's fp-utils).
find_program(TAZU_CHMCMD chmcmd REQUIRED)

add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/TazuClick.ico
  COMMAND Python3::Interpreter ${TAZU_WINDOWS_DATA}/make-icon.py
          ${CMAKE_CURRENT_BINARY_DIR}/TazuClick.ico
  DEPENDS ${TAZU_WINDOWS_DATA}/make-icon.py
  COMMENT "Drawing the icon")

configure_file(${TAZU_WINDOWS_DATA}/TazuClick.manifest.in
  ${CMAKE_CURRENT_BINARY_DIR}/TazuClick.manifest @ONLY)

add_executable(TazuClick WIN32 WinMain.cpp ${TAZU_WINDOWS_DATA}/TazuClick.rc)
set_source_files_properties(${TAZU_WINDOWS_DATA}/TazuClick.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/TazuClick.ico;${CMAKE_CURRENT_BINARY_DIR}/TazuClick.manifest")
target_include_directories(TazuClick PRIVATE ${CMAKE_CURRENT_BINARY_DIR} ${TAZU_WINDOWS_DATA}
  ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(TazuClick PRIVATE tazu_entry tazu_win32)
# Nothing but the system's own DLLs at run time.
target_link_options(TazuClick PRIVATE -static -static-libgcc -static-libstdc++)

set(TAZU_HELP ${PROJECT_SOURCE_DIR}/data/help)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/TazuClk.chm
  COMMAND Python3::Interpreter ${TAZU_HELP}/make-chm.py ${TAZU_CHMCMD} ${TAZU_HELP}
          ${CMAKE_CURRENT_BINARY_DIR}/TazuClk.chm
  DEPENDS ${TAZU_HELP}/make-chm.py ${TAZU_HELP}/TazuClk.html ${TAZU_HELP}/TazuClk.hhp
          ${TAZU_HELP}/TazuClk.hhc
  COMMENT "Compiling the help")
add_custom_target(TazuClickHelp DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/TazuClk.chm)
# The exe's build brings its help: the menu opens it from beside the exe.
add_dependencies(TazuClick TazuClickHelp)
