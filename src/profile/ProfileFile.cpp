#include "profile/ProfileFile.h"

#include <utility>

namespace profile {

void TProfileFile::Remember(const std::string& FileName, const TFileStamp& Stamp,
                            std::string Text) {
  FName = FileName;
  FStamp = Stamp;
  FText = std::make_shared<const std::string>(std::move(Text));
}

namespace {

TProfileFile& Settings() {
  static TProfileFile File;
  return File;
}

TReadFault& ReadFault() {
  static TReadFault Fault;
  return Fault;
}

} // namespace

TFileText ReadSettingsFile(const std::string& FileName) {
  if (ReadFault())
    if (const std::optional<TFileState> State = ReadFault()()) return {*State, nullptr};
  return Settings().Read(FileName);
}

bool ReplaceSettingsFile(const std::string& FileName, const std::string& Text) {
  return Settings().Replace(FileName, Text);
}

bool SettingsFileWritable(const std::string& FileName) {
  return Settings().Writable(FileName);
}

void RemoveSettingsLeftovers(const std::string& FileName) {
  Settings().RemoveLeftovers(FileName);
}

void SetSettingsReadFault(TReadFault Fault) {
  ReadFault() = std::move(Fault);
  Settings() = TProfileFile();
}

std::string TemporaryName(const std::string& Target) {
  return Target + ".tmp";
}

std::string GetPrivateProfileString(std::string_view Section, std::string_view Key,
                                    std::string_view Default, const std::string& FileName) {
  TProfileFile File;
  const TFileText Got = File.Read(FileName);
  const std::string_view Text = Got.State == TFileState::Read ? *Got.Text : std::string_view();
  return ProfileString(Text, Section, Key, Default);
}

bool WritePrivateProfileString(std::string_view Section, std::string_view Key,
                               std::string_view Value, const std::string& FileName) {
  TProfileFile File;
  const TFileText Got = File.Read(FileName);
  if (Got.State == TFileState::TooLarge || Got.State == TFileState::Failed) return false;
  std::string Text = Got.State == TFileState::Read ? *Got.Text : std::string();
  const auto Edit = PlanWrite(Text, Section, Key, Value);
  // Nothing to write; a file that cannot be written is refused all the same.
  if (!Edit && Got.State == TFileState::Read) return File.Writable(FileName);
  if (Edit) ApplyEdit(Text, *Edit);
  return File.Replace(FileName, Text);
}

} // namespace profile
