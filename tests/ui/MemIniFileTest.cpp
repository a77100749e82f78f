// TMemIniFile on a real settings file: one read, every change in memory, one
// replacement, and none when nothing changed, with the bytes that key-by-key
// writes would leave.
#include "profile/ProfileFile.h"
#include "profile/ProfileText.h"
#include "profile/ShiftJis.h"
#include "support/FolderWatch.h"
#include "ui/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TFolderWatch;

class MemIniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "meminitest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
    File = (Dir / "TazuClick.ini").string();
    profile::SetSettingsReadFault(nullptr); // nothing remembered from other tests
  }
  void TearDown() override {
    profile::SetSettingsReadFault(nullptr);
    std::error_code Error;
    fs::remove_all(Dir, Error);
  }

  static void Put(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
  }
  static std::string Get(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  fs::path Dir;
  std::string File;
};

// Section names in UTF-8 as the core gives them, key, value.
struct TWrite {
  std::string Section, Key, Value;
};

const std::vector<TWrite> Writes = {{"起動時の状態", "ON", "0"},
                                    {"クリック開始までの時間", "Timer", "15"},
                                    {"拡大表示", "ON", "1"},
                                    {"バージョン", "Ver", "「たずクリック。」Ver2.20"}};

std::string KeyByKey(std::string Text) {
  using profile::Utf8ToAnsi;
  for (const TWrite& W : Writes)
    Text = profile::WriteValue(Text, Utf8ToAnsi(W.Section), W.Key, Utf8ToAnsi(W.Value));
  return Text;
}

TEST_F(MemIniFileTest, OneReadAndOneReplacementHoldEveryChange) {
  using profile::Utf8ToAnsi;
  const std::vector<std::string> Before = {
      "", "; notes\r\n[" + Utf8ToAnsi("起動時の状態") + "]\r\n  on = 1 \r\n\r\n[Other]\r\nx=1",
      "[" + Utf8ToAnsi("拡大表示") + "]\nON=1\n"};
  for (const std::string& Text : Before) {
    Put(File, Text);
    TFolderWatch Watch(Dir.string());
    ui::TMemIniFile Ini(File);
    for (const TWrite& W : Writes)
      Ini.WriteString(W.Section, W.Key, W.Value);
    EXPECT_EQ(Ini.ReadInteger("クリック開始までの時間", "Timer", 0), 15);
    Ini.UpdateFile();
    EXPECT_EQ(Watch.Count(IN_OPEN, "TazuClick.ini"), 1);
    EXPECT_EQ(Watch.Count(IN_MOVED_TO, "TazuClick.ini"), 1);
    EXPECT_EQ(Get(File), KeyByKey(Text));
    EXPECT_EQ(Watch.Count(IN_MODIFY, "TazuClick.ini"), 0) << "never written in place";
  }
}

TEST_F(MemIniFileTest, MissingFileIsCreatedOnce) {
  TFolderWatch Watch(Dir.string());
  ui::TMemIniFile Ini(File);
  for (const TWrite& W : Writes)
    Ini.WriteString(W.Section, W.Key, W.Value);
  Ini.UpdateFile();
  EXPECT_EQ(Get(File), KeyByKey(""));
  EXPECT_EQ(Watch.Count(IN_MOVED_TO, "TazuClick.ini"), 1);
}

TEST_F(MemIniFileTest, NoChangeWritesNothingAndAnUnchangedFileIsNotReadAgain) {
  Put(File, KeyByKey(""));
  struct stat Before {};
  ASSERT_EQ(::stat(File.c_str(), &Before), 0);
  TFolderWatch Watch(Dir.string());
  for (int Save = 0; Save < 3; ++Save) {
    ui::TMemIniFile Ini(File);
    for (const TWrite& W : Writes)
      Ini.WriteString(W.Section, W.Key, W.Value);
    Ini.UpdateFile();
  }
  EXPECT_EQ(Watch.Count(IN_OPEN, "TazuClick.ini"), 1);
  EXPECT_EQ(Watch.CountAll(IN_CREATE) + Watch.CountAll(IN_MOVED_TO) + Watch.CountAll(IN_MODIFY), 0);
  struct stat After {};
  ASSERT_EQ(::stat(File.c_str(), &After), 0);
  EXPECT_EQ(After.st_ino, Before.st_ino);
  EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);

  // A change from outside is read, once.
  Put(File, "[Other]\r\nx=1\r\n");
  const int Opens = Watch.Count(IN_OPEN, "TazuClick.ini");
  ui::TMemIniFile Ini(File);
  ui::TMemIniFile Again(File);
  EXPECT_EQ(Again.ReadString("Other", "x", ""), "1");
  EXPECT_EQ(Watch.Count(IN_OPEN, "TazuClick.ini"), Opens + 1);
}

TEST_F(MemIniFileTest, ReadOnlyFileIsRefusedEvenWhenNothingChanges) {
  Put(File, KeyByKey(""));
  fs::permissions(File, fs::perms::owner_read);
  ui::TMemIniFile Ini(File);
  for (const TWrite& W : Writes)
    Ini.WriteString(W.Section, W.Key, W.Value);
  EXPECT_THROW(Ini.UpdateFile(), ui::EIniFileException);
  EXPECT_EQ(Get(File), KeyByKey(""));
}

struct TRefusal {
  const char* Name;
  std::function<void(const std::string& File)> Make;
  bool Unreadable = false;
};

void PrintTo(const TRefusal& C, std::ostream* Out) {
  *Out << C.Name;
}

class MemIniFileRefusalTest : public MemIniFileTest,
                              public ::testing::WithParamInterface<TRefusal> {};

TEST_P(MemIniFileRefusalTest, ReadsDefaultsAndFailsWithTheUsualMessageLeavingThePath) {
  if (GetParam().Unreadable)
    profile::SetSettingsReadFault([] { return std::optional(profile::TFileState::Failed); });
  GetParam().Make(File);
  const fs::file_type Type = fs::symlink_status(File).type();
  const std::string Bytes = Type == fs::file_type::regular ? Get(File) : "";
  ui::TMemIniFile Ini(File);
  EXPECT_EQ(Ini.ReadString("S", "k", "default"), "default");
  Ini.WriteString("S", "k", "v");
  try {
    Ini.UpdateFile();
    ADD_FAILURE() << "written";
  } catch (const ui::EIniFileException& E) {
    EXPECT_EQ(std::string(E.what()), File + " に書き込めません");
  }
  EXPECT_EQ(fs::symlink_status(File).type(), Type);
  if (Type == fs::file_type::regular) {
    EXPECT_EQ(Get(File), Bytes);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemIniFileRefusalTest,
    ::testing::Values(TRefusal{"Fifo", [](const std::string& F) { ::mkfifo(F.c_str(), 0666); }},
                      TRefusal{"Folder", [](const std::string& F) { fs::create_directory(F); }},
                      TRefusal{"OverTheSizeLimit",
                               [](const std::string& F) {
                                 std::ofstream(F, std::ios::binary) << "[S]\r\nk=1\r\n"
                                                                    << std::string(1048576, ';');
                               }},
                      TRefusal{"Unreadable",
                               [](const std::string& F) {
                                 std::ofstream(F, std::ios::binary) << "[S]\r\nk=1\r\n";
                               },
                               true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
