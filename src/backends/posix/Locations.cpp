#include "backends/posix/Locations.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace backends::posix {

namespace {

std::optional<std::string> AbsoluteVariable(const TGetEnv& GetEnv, const std::string& Name) {
  auto Value = GetEnv(Name);
  if (!Value || Value->empty() || Value->front() != '/') return std::nullopt;
  while (Value->size() > 1 && Value->back() == '/')
    Value->pop_back();
  return Value;
}

std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

} // namespace

std::vector<TLockFolder> LockFolders(const TGetEnv& GetEnv) {
  std::vector<TLockFolder> Out;
  if (auto Runtime = AbsoluteVariable(GetEnv, "XDG_RUNTIME_DIR")) Out.push_back({*Runtime, true});
  if (auto Config = AbsoluteVariable(GetEnv, "XDG_CONFIG_HOME"))
    Out.push_back({*Config, false});
  else if (auto Home = AbsoluteVariable(GetEnv, "HOME"))
    Out.push_back({Join(*Home, ".config"), false});
  return Out;
}

std::string LockFileIn(const std::string& Folder, const std::string& ExecutableName) {
  return Join(Folder, ExecutableName + ".lock");
}

std::vector<std::string> SoundCandidates(const std::string& FileName,
                                         const std::string& CurrentFolder,
                                         const std::string& ExecutableFolder,
                                         const std::string& DataFolder) {
  if (FileName.empty()) return {};
  if (FileName.front() == '/') return {FileName};
  std::vector<std::string> Out;
  for (const std::string* Folder : {&CurrentFolder, &ExecutableFolder, &DataFolder})
    if (!Folder->empty()) Out.push_back(Join(*Folder, FileName));
  return Out;
}

std::vector<std::string> HelpCandidates(const std::string& FileName,
                                        const std::string& ExecutableFolder,
                                        const std::string& DataFolder) {
  if (FileName.empty()) return {};
  std::string Name = FileName;
  const std::size_t Dot = Name.rfind('.');
  if (Dot != std::string::npos && Name.find('/', Dot) == std::string::npos) {
    std::string Extension = Name.substr(Dot);
    for (char& C : Extension)
      C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Extension == ".chm") Name = Name.substr(0, Dot) + ".html";
  }
  if (Name.front() == '/') return {Name};
  std::vector<std::string> Out;
  for (const std::string* Folder : {&ExecutableFolder, &DataFolder})
    if (!Folder->empty()) Out.push_back(Join(*Folder, Name));
  return Out;
}

std::optional<std::string> ProcessEnv(const std::string& Name) {
  const char* Value = std::getenv(Name.c_str());
  if (!Value) return std::nullopt;
  return std::string(Value);
}

std::string ExecutablePath() {
  std::error_code Error;
  const std::filesystem::path P = std::filesystem::read_symlink("/proc/self/exe", Error);
  return Error ? std::string() : P.string();
}

std::string ExecutableFolder() {
  const std::string Self = ExecutablePath();
  return Self.empty() ? std::string() : std::filesystem::path(Self).parent_path().string();
}

std::string FindSoundFile(const std::string& FileName, const std::string& DataFolder) {
  std::error_code Error;
  const std::string Current = std::filesystem::current_path(Error).string();
  for (const std::string& Path : SoundCandidates(FileName, Current, ExecutableFolder(), DataFolder))
    if (std::filesystem::is_regular_file(Path, Error)) return Path;
  return {};
}

std::string FindHelpFile(const std::string& FileName, const std::string& DataFolder,
                         std::vector<std::string>& Looked) {
  std::error_code Error;
  for (const std::string& Path : HelpCandidates(FileName, ExecutableFolder(), DataFolder)) {
    Looked.push_back(Path);
    if (std::filesystem::is_regular_file(Path, Error)) return Path;
  }
  return {};
}

} // namespace backends::posix
