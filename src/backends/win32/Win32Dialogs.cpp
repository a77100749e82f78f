#include "backends/win32/Win32Backend.h"

#include "backends/win32/Win32Desktop.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Menu.h"
#include "ui/Timer.h"

// After our headers: it brings in <windows.h>, which defines some of their names.
#include "backends/win32/Win32Private.h"

#include <string>
#include <vector>

namespace backends::win32 {

namespace {

HMENU BuildMenu(const ui::TMenuItem& Parent, std::vector<ui::TMenuItem*>& Commands) {
  HMENU Menu = CreatePopupMenu();
  for (ui::TMenuItem* Item : Parent.Items()) {
    const UINT Check = Item->Checked() ? MF_CHECKED : MF_UNCHECKED;
    const std::wstring Caption = Widen(Item->Caption());
    if (Item->Items().empty()) {
      Commands.push_back(Item);
      AppendMenuW(Menu, MF_STRING | Check, Commands.size(), Caption.c_str());
    } else {
      AppendMenuW(Menu, MF_STRING | MF_POPUP | Check,
                  reinterpret_cast<UINT_PTR>(BuildMenu(*Item, Commands)), Caption.c_str());
    }
  }
  return Menu;
}

} // namespace

void TWin32Backend::ShowPopupMenu(ui::TPopupMenu& Menu, int X, int Y) {
  std::vector<ui::TMenuItem*> Commands;
  HMENU Handle = BuildMenu(*Menu.Items(), Commands);
  HWND Owner = nullptr;
  if (ui::Application && ui::Application->MainForm()) Owner = H(Find(*ui::Application->MainForm()));
  if (!Owner) Owner = H(FApplicationWindow);
  // The menu closes on a click elsewhere only when its owner is in the foreground.
  // Its owner hears WM_ENTERMENULOOP, so the timers keep ticking while it is open.
  SetForegroundWindow(Owner);
  const UINT Command = static_cast<UINT>(
      TrackPopupMenuEx(Handle, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, X, Y,
                       Owner, nullptr));
  PostMessageW(Owner, WM_NULL, 0, 0);
  DestroyMenu(Handle);
  if (Command >= 1 && Command <= Commands.size()) Commands[Command - 1]->Click();
}

void TWin32Backend::MessageBox(const std::string& Caption, const std::string& Text,
                               std::uint32_t Flags) {
  // Our own modal loop: the system timer keeps the layer's timers ticking. A
  // box shown while the toolbar starts comes before any window would carry
  // that timer, so it gets the application's window now.
  if (ui::Timers().NextDue()) EnsureApplicationWindow();
  SetModal(true);
  ::MessageBoxW(::GetActiveWindow(), Widen(Text).c_str(), Widen(Caption).c_str(), Flags);
  SetModal(false);
}

} // namespace backends::win32
