// The Linux program: Qt 6 windows, X11 desktop services, the shared entry point.
#include "TazuClickMain.h"
#include "backends/qt/QtBackend.h"
#include "backends/x11/DisplayFacts.h"
#include "backends/x11/X11Desktop.h"
#include "ui/Application.h"
#include "ui/Services.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (const std::string Why = backends::x11::NoDisplayReason(); !Why.empty()) {
    std::fprintf(stderr, "tazuclick: %s\n", Why.c_str());
    return 1;
  }
  backends::qt::TQtBackend Backend(argc, argv);
  backends::x11::TX11Desktop Desktop;
  Backend.WatchPointerMotion(Desktop);
  ui::TServicesScope Services(&Desktop, &Backend);
  ui::TApplication Application;
  TazuClickMain();
  return 0; // the forms go with the application, while the desktop is still there
}
