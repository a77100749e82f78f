// The Linux program: Qt 6 windows, X11 desktop services, the shared entry point.
#include "TazuClickMain.h"
#include "backends/qt/QtBackend.h"
#include "backends/x11/X11Desktop.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
  backends::qt::TQtBackend Backend(argc, argv);
  ui::SetBackend(&Backend);
  backends::x11::TX11Desktop Desktop;
  platform::SetDesktop(&Desktop);
  {
    ui::TApplication Application;
    TazuClickMain();
  } // the forms go here: their destroy handler still has the desktop
  platform::SetDesktop(nullptr);
  ui::SetBackend(nullptr);
  return 0;
}
