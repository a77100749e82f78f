// The help on Windows: the compiled help by its relative name where the
// current folder holds it, as the program has always opened it; else beside
// the exe, for a start from a shortcut whose working folder is another one.
#include "backends/win32/Win32Desktop.h"

// After our headers: they name constants that <windows.h> defines as macros.
#include "backends/win32/WinApi.h"

#include <string>
#include <vector>

namespace backends::win32 {

namespace {

bool IsFile(const std::wstring& Path) {
  const DWORD Attributes = ::GetFileAttributesW(Path.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring CurrentFolder() {
  std::vector<wchar_t> Path(MAX_PATH);
  for (;;) {
    const DWORD Length = ::GetCurrentDirectoryW(static_cast<DWORD>(Path.size()), Path.data());
    if (Length == 0) return {};
    if (Length < Path.size()) return std::wstring(Path.data(), Length);
    Path.resize(Length);
  }
}

std::wstring ExeFolder() {
  const std::wstring Full = ModuleFileName();
  const auto Slash = Full.find_last_of(L"\\/");
  return Slash == std::wstring::npos ? std::wstring() : Full.substr(0, Slash);
}

std::wstring Join(const std::wstring& Folder, const std::wstring& Name) {
  if (Folder.empty() || Folder.back() == L'\\' || Folder.back() == L'/') return Folder + Name;
  return Folder + L"\\" + Name;
}

} // namespace

std::string TWin32Desktop::HelpTarget(const std::string& FileName,
                                      std::vector<std::string>& Looked) {
  const std::wstring Name = Widen(FileName);
  const std::wstring Current = Join(CurrentFolder(), Name);
  Looked.push_back(Narrow(Current));
  if (IsFile(Name)) return FileName;
  const std::wstring Folder = ExeFolder();
  if (Folder.empty()) return {};
  const std::wstring Beside = Join(Folder, Name);
  if (::lstrcmpiW(Beside.c_str(), Current.c_str()) == 0) return {};
  Looked.push_back(Narrow(Beside));
  return IsFile(Beside) ? Narrow(Beside) : std::string();
}

} // namespace backends::win32
