// The settings file on Windows, named by wide-character paths so that any
// user name works, whatever the system's code page. Links are followed to an
// existing target; a dangling one is refused rather than replaced.
#include "profile/ProfileFile.h"
#include "profile/Wide.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace profile {

namespace {

// A handle closed when it goes out of scope.
class THandleOwner {
public:
  explicit THandleOwner(HANDLE Handle) : FHandle(Handle) {}
  ~THandleOwner() { Close(); }
  THandleOwner(const THandleOwner&) = delete;
  THandleOwner& operator=(const THandleOwner&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
  bool Close() {
    const bool Ok = !Valid() || ::CloseHandle(FHandle) != FALSE;
    FHandle = INVALID_HANDLE_VALUE;
    return Ok;
  }

private:
  HANDLE FHandle;
};

bool IsSlash(wchar_t C) {
  return C == L'\\' || C == L'/';
}

bool IsAbsolute(const std::wstring& Path) {
  if (Path.size() >= 3 &&
      ((Path[0] >= L'A' && Path[0] <= L'Z') || (Path[0] >= L'a' && Path[0] <= L'z')) &&
      Path[1] == L':' && IsSlash(Path[2]))
    return true;
  return Path.size() >= 3 && IsSlash(Path[0]) && IsSlash(Path[1]);
}

std::wstring FolderOf(const std::wstring& Path) {
  const std::size_t Slash = Path.find_last_of(L"\\/");
  return Slash == std::wstring::npos ? std::wstring() : Path.substr(0, Slash);
}

TFileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& Info) {
  auto Join = [](DWORD High, DWORD Low) {
    return (static_cast<std::uint64_t>(High) << 32) | static_cast<std::uint64_t>(Low);
  };
  return {Info.dwVolumeSerialNumber, Join(Info.nFileIndexHigh, Info.nFileIndexLow),
          Join(Info.nFileSizeHigh, Info.nFileSizeLow),
          static_cast<std::int64_t>(
              Join(Info.ftLastWriteTime.dwHighDateTime, Info.ftLastWriteTime.dwLowDateTime)),
          0};
}

bool IsAbsentError(DWORD Error) {
  return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND ||
         Error == ERROR_INVALID_NAME || Error == ERROR_DIRECTORY;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An existing file opened for its information, links followed.
HANDLE OpenExisting(const std::wstring& Path, DWORD Access) {
  return ::CreateFileW(Path.c_str(), Access, ShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file a path names after its links, for an existing file.
std::optional<std::wstring> FinalPath(HANDLE File) {
  std::wstring Buffer(MAX_PATH, L'\0');
  for (int Try = 0; Try < 2; ++Try) {
    const DWORD N =
        ::GetFinalPathNameByHandleW(File, Buffer.data(), static_cast<DWORD>(Buffer.size()), 0);
    if (N == 0) return std::nullopt;
    if (N < Buffer.size()) {
      Buffer.resize(N);
      return Buffer;
    }
    Buffer.assign(N + 1, L'\0');
  }
  return std::nullopt;
}

bool WriteAll(HANDLE File, const std::string& Text) {
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Text.size() - Done, 1u << 20));
    DWORD Written = 0;
    if (!::WriteFile(File, Text.data() + Done, Chunk, &Written, nullptr) || Written == 0)
      return false;
    Done += Written;
  }
  return true;
}

// Where a replacement of FileName goes, with the attributes the new file
// takes over; nothing when a replacement is refused.
struct TWriteTarget {
  std::wstring Path;
  DWORD Keep = 0;
};

std::optional<TWriteTarget> WriteTarget(const std::string& FileName) {
  TWriteTarget T{Widen(FileName)};
  if (!IsAbsolute(T.Path)) return std::nullopt;
  const DWORD Attributes = ::GetFileAttributesW(T.Path.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES) {
    // (A dangling link has attributes of its own, and fails to open below.)
    if (!IsAbsentError(::GetLastError())) return std::nullopt;
    const DWORD Folder = ::GetFileAttributesW(FolderOf(T.Path).c_str());
    if (Folder == INVALID_FILE_ATTRIBUTES || !(Folder & FILE_ATTRIBUTE_DIRECTORY))
      return std::nullopt;
    return T;
  }
  if (Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return std::nullopt;
  THandleOwner File(OpenExisting(T.Path, GENERIC_READ));
  if (!File.Valid() || ::GetFileType(File.Get()) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION Info{};
  if (!::GetFileInformationByHandle(File.Get(), &Info)) return std::nullopt;
  if (StampOf(Info).Size > MaxFileBytes) return std::nullopt;
  if (Info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
    return std::nullopt;
  // A link stays a link: its target is what gets replaced.
  if (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    auto Final = FinalPath(File.Get());
    if (!Final) return std::nullopt;
    T.Path = std::move(*Final);
  }
  T.Keep = Info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  return T;
}

} // namespace

bool IsAbsolutePath(const std::string& Path) {
  return IsAbsolute(Widen(Path));
}

TFileText TProfileFile::Read(const std::string& FileName) {
  const std::wstring Path = Widen(FileName);
  if (!IsAbsolute(Path)) return {TFileState::Missing, nullptr};
  // A folder cannot be opened as a file; it holds no settings.
  const DWORD Attributes = ::GetFileAttributesW(Path.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES)
    return {IsAbsentError(::GetLastError()) ? TFileState::Missing : TFileState::Failed, nullptr};
  if (Attributes & FILE_ATTRIBUTE_DIRECTORY) return {TFileState::Missing, nullptr};

  THandleOwner File(OpenExisting(Path, GENERIC_READ));
  if (!File.Valid())
    return {IsAbsentError(::GetLastError()) ? TFileState::Missing : TFileState::Failed, nullptr};
  // Pipes and devices have no settings, and reading one could wait forever.
  if (::GetFileType(File.Get()) != FILE_TYPE_DISK) return {TFileState::Missing, nullptr};
  BY_HANDLE_FILE_INFORMATION Info{};
  if (!::GetFileInformationByHandle(File.Get(), &Info)) return {TFileState::Failed, nullptr};
  if (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {TFileState::Missing, nullptr};
  const TFileStamp Stamp = StampOf(Info);
  if (Stamp.Size > MaxFileBytes) return {TFileState::TooLarge, nullptr};
  if (FText && FName == FileName && Stamp == FStamp) return {TFileState::Read, FText};

  try {
    std::string Text;
    Text.reserve(static_cast<std::size_t>(Stamp.Size));
    char Buffer[65536];
    for (;;) {
      DWORD Got = 0;
      if (!::ReadFile(File.Get(), Buffer, sizeof Buffer, &Got, nullptr))
        return {TFileState::Failed, nullptr};
      if (Got == 0) break;
      Text.append(Buffer, Got);
      // Grown while being read.
      if (Text.size() > MaxFileBytes) return {TFileState::TooLarge, nullptr};
    }
    ++FReadCount;
    Remember(FileName, Stamp, std::move(Text));
  } catch (const std::bad_alloc&) {
    return {TFileState::Failed, nullptr};
  }
  return {TFileState::Read, FText};
}

bool TProfileFile::Writable(const std::string& FileName) {
  return WriteTarget(FileName).has_value();
}

bool TProfileFile::Replace(const std::string& FileName, const std::string& Text) {
  // A text the next start could not read would lose every setting in it.
  if (Text.size() > MaxFileBytes) return false;
  const auto Found = WriteTarget(FileName);
  if (!Found) return false;
  const std::wstring& Target = Found->Path;
  const DWORD Keep = Found->Keep;

  // Shared with nobody while it is written, so two writers never mix bytes.
  const std::wstring Temp = Target + L".tmp"; // as TemporaryName names it
  THandleOwner Out(::CreateFileW(Temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 Keep ? Keep : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!Out.Valid()) return false;
  bool Ok = WriteAll(Out.Get(), Text) && ::FlushFileBuffers(Out.Get()) != FALSE;
  Ok = Out.Close() && Ok;
  Ok = Ok && ::MoveFileExW(Temp.c_str(), Target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!Ok) {
    ::DeleteFileW(Temp.c_str());
    return false;
  }

  THandleOwner File(OpenExisting(Widen(FileName), 0));
  BY_HANDLE_FILE_INFORMATION Info{};
  if (File.Valid() && ::GetFileInformationByHandle(File.Get(), &Info))
    Remember(FileName, StampOf(Info), Text);
  return true;
}

void TProfileFile::RemoveLeftovers(const std::string& FileName) {
  const std::wstring Path = Widen(FileName);
  if (!IsAbsolute(Path)) return;
  std::wstring Target = Path;
  THandleOwner File(OpenExisting(Path, 0));
  if (File.Valid())
    if (const auto Final = FinalPath(File.Get())) Target = *Final;
  for (const std::wstring& Name : {Path, Target}) {
    const std::wstring Temp = Name + L".tmp";
    const DWORD Attributes = ::GetFileAttributesW(Temp.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY))
      ::DeleteFileW(Temp.c_str());
  }
}

} // namespace profile
