// What this backend does:
//  - every service of TDesktop, with the calls and arguments the toolbar's
//    logic names;
//  - mutex and sound calls through the ANSI (A) functions; shell calls through
//    the wide one, since the help beside the exe may lie in any folder;
//  - the help: its relative name where the current folder holds it, else its
//    full path beside the exe;
//  - paths in UTF-8, handed to the wide (W) functions, so that any user name
//    works;
//  - the settings file read and replaced whole, atomically, by the same
//    profile code as on Linux;
//  - start at login: the value "TazuClick" under the user's Run key, holding
//    the running exe's quoted path (wide registry functions);
//  - ToAnsi/FromAnsi to and from Shift-JIS (code page 932), which the settings
//    file is written in on any system.
// What it does not:
//  - use the system's own ANSI code page for the settings file;
//  - run off the UI thread.
#pragma once

#include "platform/Desktop.h"
#include "profile/Wide.h"

#include <functional>
#include <string>

namespace backends::win32 {

using platform::TDesktop;
using platform::THandle;
using platform::TPoint;
using platform::TRect;

// The running exe's full path; empty when the system cannot say.
std::wstring ModuleFileName();

class TWin32Desktop final : public TDesktop {
public:
  TPoint GetCursorPos() override;
  void MouseEvent(std::uint32_t Flags, std::int32_t X, std::int32_t Y, std::uint32_t Data,
                  std::uintptr_t ExtraInfo) override;
  void SendKeyInput(std::uint16_t Vk, std::uint16_t Scan, std::uint32_t Flags) override;
  void WheelAt(TPoint Spot, std::int32_t Dy, std::int32_t Dx) override;
  std::uint32_t MapVirtualKey(std::uint32_t Code, std::uint32_t MapType) override;
  THandle GetForegroundWindow() override;
  void SetForegroundWindow(THandle Window) override;
  std::int16_t GetAsyncKeyState(int Vk) override;
  std::int16_t GetKeyState(int Vk) override;
  void Sleep(std::uint32_t Milliseconds) override;
  void PlaySound(const std::string& FileName) override;
  bool ShellOpen(THandle Owner, const std::string& Verb, const std::string& Target,
                 int ShowCommand) override;
  // Win32Help.cpp.
  std::string HelpTarget(const std::string& FileName, std::vector<std::string>& Looked) override;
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
  bool AutostartEntryExists() override;
  void SetAutostart(bool On) override;
};

// UTF-8 to UTF-16 and back, for the W functions.
using profile::Narrow;
using profile::Widen;

} // namespace backends::win32
