# cmake -DEXE=.../TazuClick.exe -P CheckManifest.cmake
# The manifest built into the program asks for per-monitor DPI awareness (v2),
# with the older per-monitor declaration for systems that know only that one.
file(STRINGS ${EXE} Lines REGEX "dpiAware")
string(JOIN "\n" Text ${Lines})
foreach(Declaration ">PerMonitorV2</dpiAwareness>" ">true/pm</dpiAware>")
  string(FIND "${Text}" "${Declaration}" At)
  if(At LESS 0)
    message(FATAL_ERROR "${EXE}: the manifest lacks ${Declaration}; its DPI lines:\n${Text}")
  endif()
endforeach()
message(STATUS "per-monitor DPI awareness (v2) declared")
