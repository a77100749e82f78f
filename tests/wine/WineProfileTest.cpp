// The settings file's rules on Windows, run under Wine: the profile code's
// Win32 side, by wide paths, in the folder given (a name outside the ANSI code
// page, so that a narrow call anywhere would show). Prints each failed check
// and exits 1, or prints "ok" and exits 0.
//   WineProfileTest.exe FOLDER
#include "profile/ProfileFile.h"
#include "profile/Wide.h"

#include <windows.h>

#include <shellapi.h>

// The profile code's functions of these names, not the system's.
#undef GetPrivateProfileString
#undef WritePrivateProfileString

#include <cstdio>
#include <string>

namespace {

using profile::MaxFileBytes;
using profile::TFileState;
using profile::TProfileFile;

int Failures = 0;

void Check(bool Ok, const char* What, int Line) {
  if (Ok) return;
  std::printf("FAIL line %d: %s\n", Line, What);
  ++Failures;
}
#define CHECK(Condition) Check((Condition), #Condition, __LINE__)

bool Put(const std::string& Path, const std::string& Bytes) {
  const HANDLE File = CreateFileW(profile::Widen(Path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return false;
  DWORD Written = 0;
  const bool Ok =
      WriteFile(File, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr) &&
      Written == Bytes.size();
  CloseHandle(File);
  return Ok;
}

std::string Get(const std::string& Path) {
  const HANDLE File = CreateFileW(profile::Widen(Path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return "<none>";
  std::string Out;
  char Buffer[65536];
  DWORD Got = 0;
  while (ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0)
    Out.append(Buffer, Got);
  CloseHandle(File);
  return Out;
}

DWORD Attributes(const std::string& Path) {
  return GetFileAttributesW(profile::Widen(Path).c_str());
}

bool Exists(const std::string& Path) {
  return Attributes(Path) != INVALID_FILE_ATTRIBUTES;
}

void Remove(const std::string& Path) {
  SetFileAttributesW(profile::Widen(Path).c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!DeleteFileW(profile::Widen(Path).c_str())) RemoveDirectoryW(profile::Widen(Path).c_str());
}

void AbsolutePaths() {
  using profile::IsAbsolutePath;
  CHECK(IsAbsolutePath("C:\\users\\x"));
  CHECK(IsAbsolutePath("c:/users/x"));
  CHECK(IsAbsolutePath("\\\\server\\share\\x"));
  CHECK(!IsAbsolutePath("%appdata%\\Tazu\\TazuClick.ini"));
  CHECK(!IsAbsolutePath("Tazu\\TazuClick.ini"));
  CHECK(!IsAbsolutePath("C:TazuClick.ini"));
  CHECK(!IsAbsolutePath("\\Tazu\\TazuClick.ini"));
  CHECK(!IsAbsolutePath(""));
}

void RelativePathIsNeverTouched(const std::string& Folder) {
  SetCurrentDirectoryW(profile::Widen(Folder).c_str());
  TProfileFile Profile;
  CHECK(Profile.Read("TazuClick.ini").State == TFileState::Missing);
  CHECK(!Profile.Replace("TazuClick.ini", "[S]\r\nk=1\r\n"));
  CHECK(!Profile.Replace("%appdata%\\Tazu\\TazuClick.ini", "[S]\r\nk=1\r\n"));
  CHECK(!Exists(Folder + "\\TazuClick.ini"));
  CHECK(!Exists(Folder + "\\%appdata%"));
}

void ReplacementIsWholeAndLeavesNothingBeside(const std::string& File) {
  TProfileFile Profile;
  CHECK(Profile.Read(File).State == TFileState::Missing);
  CHECK(Profile.Replace(File, "[S]\r\nk=1\r\n"));
  CHECK(Get(File) == "[S]\r\nk=1\r\n");
  CHECK(!Exists(File + ".tmp"));
  // A killed replacement's leftover is written over, then gone.
  CHECK(Put(File + ".tmp", "[S]\r\nk=half"));
  CHECK(Profile.Replace(File, "[S]\r\nk=2\r\n"));
  CHECK(Get(File) == "[S]\r\nk=2\r\n");
  CHECK(!Exists(File + ".tmp"));
  CHECK(Put(File + ".tmp", "x"));
  Profile.RemoveLeftovers(File);
  CHECK(!Exists(File + ".tmp"));
  CHECK(Get(File) == "[S]\r\nk=2\r\n");
  Remove(File);
}

void UnchangedFileIsNotReadAgain(const std::string& File) {
  CHECK(Put(File, "[S]\r\nk=1\r\n"));
  TProfileFile Profile;
  CHECK(Profile.Read(File).State == TFileState::Read);
  CHECK(Profile.Read(File).State == TFileState::Read);
  CHECK(Profile.ReadCount() == 1);
  CHECK(Profile.Replace(File, "[S]\r\nk=22\r\n"));
  const auto Got = Profile.Read(File);
  CHECK(Got.State == TFileState::Read && Got.Text && *Got.Text == "[S]\r\nk=22\r\n");
  CHECK(Profile.ReadCount() == 1);
  CHECK(Put(File, "[S]\r\nk=333\r\n"));
  const auto Again = Profile.Read(File);
  CHECK(Again.Text && *Again.Text == "[S]\r\nk=333\r\n");
  CHECK(Profile.ReadCount() == 2);
  Remove(File);
}

void FolderAtThePathIsMissingAndNeverWritten(const std::string& File) {
  CHECK(CreateDirectoryW(profile::Widen(File).c_str(), nullptr));
  TProfileFile Profile;
  CHECK(Profile.Read(File).State == TFileState::Missing);
  CHECK(!Profile.Replace(File, "[S]\r\nk=1\r\n"));
  CHECK((Attributes(File) & FILE_ATTRIBUTE_DIRECTORY) != 0);
  CHECK(!Exists(File + ".tmp"));
  Remove(File);
}

void SizeLimit(const std::string& File) {
  const std::string Head = "[S]\r\nk=1\r\n";
  const std::string AtLimit = Head + std::string(MaxFileBytes - Head.size(), ';');
  CHECK(Put(File, AtLimit));
  TProfileFile Profile;
  CHECK(Profile.Read(File).State == TFileState::Read);
  const std::string Over = AtLimit + ";";
  CHECK(Put(File, Over));
  CHECK(Profile.Read(File).State == TFileState::TooLarge);
  CHECK(!Profile.Replace(File, Head));
  CHECK(Get(File) == Over);
  CHECK(Put(File, Head));
  CHECK(!Profile.Replace(File, Over));
  CHECK(Get(File) == Head);
  Remove(File);
}

void ReadOnlyFileIsRefused(const std::string& File) {
  CHECK(Put(File, "[S]\r\nk=1\r\n"));
  SetFileAttributesW(profile::Widen(File).c_str(), FILE_ATTRIBUTE_READONLY);
  TProfileFile Profile;
  CHECK(!Profile.Replace(File, "[S]\r\nk=2\r\n"));
  CHECK(!Profile.Writable(File));
  CHECK(!profile::WritePrivateProfileString("S", "k", "1", File));
  CHECK(Get(File) == "[S]\r\nk=1\r\n");
  CHECK(!Exists(File + ".tmp"));
  Remove(File);
}

// The per-key calls give the bytes the system's profile functions did, with
// a Shift-JIS section name whatever the system's code page.
void ShiftJisBytes(const std::string& File) {
  using profile::GetPrivateProfileString;
  using profile::WritePrivateProfileString;
  const std::string Section = "\x8B\x4E\x93\xAE\x8E\x9E\x82\xCC\x8F\xF3\x91\xD4"; // 起動時の状態
  CHECK(WritePrivateProfileString(Section, "ON", "1", File));
  CHECK(WritePrivateProfileString("Other", "Timer", "30", File));
  CHECK(WritePrivateProfileString(Section, "on", "0", File));
  CHECK(Get(File) == "[" + Section + "]\r\non=0\r\n[Other]\r\nTimer=30\r\n");
  CHECK(GetPrivateProfileString(Section, "ON", "x", File) == "0");
  CHECK(GetPrivateProfileString("other", "TIMER", "x", File) == "30");
  Remove(File);
}

} // namespace

int main() {
  int Count = 0;
  LPWSTR* Args = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Args || Count != 2) {
    std::fprintf(stderr, "usage: WineProfileTest.exe FOLDER\n");
    return 2;
  }
  const std::string Folder = profile::Narrow(Args[1]);
  LocalFree(Args);
  const std::string File = Folder + "\\TazuClick.ini";

  AbsolutePaths();
  RelativePathIsNeverTouched(Folder);
  ReplacementIsWholeAndLeavesNothingBeside(File);
  UnchangedFileIsNotReadAgain(File);
  FolderAtThePathIsMissingAndNeverWritten(File);
  SizeLimit(File);
  ReadOnlyFileIsRefused(File);
  ShiftJisBytes(File);
  if (Failures) return 1;
  std::printf("ok\n");
  return 0;
}
