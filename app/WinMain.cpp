// The Windows program: the native backend and desktop services, then the shared
// entry point.
#include "TazuClickMain.h"
#include "backends/win32/Win32Backend.h"
#include "backends/win32/Win32Desktop.h"
#include "ui/Application.h"
#include "ui/Services.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  backends::win32::TWin32Desktop Desktop;
  backends::win32::TWin32Backend Backend;
  ui::TServicesScope Services(&Desktop, &Backend);
  ui::TApplication Application;
  TazuClickMain();
  return 0; // the forms go with the application, while the desktop is still there
}
