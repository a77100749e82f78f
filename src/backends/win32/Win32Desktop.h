// The desktop services on the Win32 API, with the calls and arguments the
// toolbar's logic names. Mutex, sound and shell calls take the ANSI (A)
// functions. Paths are UTF-8 and go to the wide (W) functions, so that any
// user name works; the settings file is read and replaced whole by the same
// profile code as on Linux, atomically. ToAnsi/FromAnsi convert to and from
// Shift-JIS (code page 932), which the settings file is written in on any
// system.
//
// Implemented: every service of TDesktop. UI thread only.
#pragma once

#include "platform/Desktop.h"
#include "profile/Wide.h"

#include <functional>

namespace backends::win32 {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

class TWin32Desktop final : public TDesktop {
public:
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
  // EnumDisplayMonitors, the primary first.
  std::vector<TRect> Monitors() override;
  std::string ExpandEnvironmentStrings(const std::string& Source, std::size_t BufferSize) override;
  bool IsDirectory(const std::string& Path) override;
  bool CreateDir(const std::string& Path) override;
};

// UTF-8 to UTF-16 and back, for the W functions.
using profile::Narrow;
using profile::Widen;

} // namespace backends::win32
