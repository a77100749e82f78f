// The Linux program: Qt 6 windows, X11 desktop services, the shared entry point.
#include "TazuClickMain.h"
#include "backends/posix/Locations.h"
#include "backends/qt/QtBackend.h"
#include "backends/qt/QtScale.h"
#include "backends/x11/DisplayFacts.h"
#include "backends/x11/X11Desktop.h"
#include "ui/Application.h"
#include "ui/Services.h"

#include <cstdio>

int main(int argc, char** argv) {
  const backends::x11::TDisplayFacts Facts = backends::x11::ReadDisplayFacts(
      backends::qt::QtScaleNamesScreens(backends::posix::ProcessEnv));
  if (!Facts.Unusable.empty()) {
    std::fprintf(stderr, "tazuclick: %s\n", Facts.Unusable.c_str());
    return 1;
  }
  backends::qt::TQtBackend Backend(argc, argv, Facts);
  backends::x11::TX11Desktop Desktop;
  // Steady rest's motion waits until the toolbar shows: until then the
  // program samples the pointer, as where X reports no motion.
  Backend.AfterFirstFrame([&] { Backend.WatchPointerMotion(Desktop); });
  ui::TServicesScope Services(&Desktop, &Backend);
  ui::TApplication Application;
  TazuClickMain();
  return 0; // the forms go with the application, while the desktop is still there
}
