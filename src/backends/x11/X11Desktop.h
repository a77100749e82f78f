// The desktop services on X11. Implemented: pointer position (XQueryPointer),
// injected left and right buttons and Alt_L (XTest), button state, the
// monitors (RandR monitors, primary first, else the screen) read live at each
// call, synchronous sound (libcanberra), "open" through xdg-open, the
// single-instance flock, the settings file, Shift-JIS and %APPDATA% expansion with
// the process environment. Taking the single-instance lock also releases a
// left button that a killed copy left held through XTest (found with
// XInput2). A lost connection raises SIGHUP.
//
// Paths stay in the file system's own bytes: the "ANSI" strings of paths are
// passed through unconverted, as the simulated desktop does.
//
// Owns its own Xlib connection (the toolkit keeps its own); UI thread only.
#pragma once

#include "platform/Desktop.h"

#include <functional>
#include <memory>
#include <string>

namespace backends::x11 {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

class TX11Desktop final : public TDesktop {
public:
  // Opens the display named by DISPLAY; throws std::runtime_error without one.
  TX11Desktop();
  ~TX11Desktop() override;

  TPoint GetCursorPos() override;
  void MouseEvent(std::uint32_t Flags, std::int32_t X, std::int32_t Y, std::uint32_t Data,
                  std::uintptr_t ExtraInfo) override;
  void SendKeyInput(std::uint16_t Vk, std::uint16_t Scan, std::uint32_t Flags) override;
  std::uint32_t MapVirtualKey(std::uint32_t Code, std::uint32_t MapType) override;
  THandle GetForegroundWindow() override;
  void SetForegroundWindow(THandle Window) override;
  std::int16_t GetAsyncKeyState(int Vk) override;
  std::int16_t GetKeyState(int Vk) override;
  void Sleep(std::uint32_t Milliseconds) override;
  void PlaySound(const std::string& FileName) override;
  void ShellOpen(THandle Owner, const std::string& Verb, const std::string& Target,
                 int ShowCommand) override;
  bool CreateMutexAlreadyExists(const std::string& Name) override;
  std::string ExecutableName() override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  TRect DesktopRect() override;
  std::vector<TRect> Monitors() override;
  std::string ExpandEnvironmentStrings(const std::string& Source, std::size_t BufferSize) override;
  bool IsDirectory(const std::string& Path) override;
  bool CreateDir(const std::string& Path) override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

} // namespace backends::x11
