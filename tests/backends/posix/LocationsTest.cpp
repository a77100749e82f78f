// Where the Linux program puts its lock and looks for its sound and its help.
#include "backends/posix/Locations.h"
#include "backends/posix/InstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace {

using backends::posix::ExecutableFolder;
using backends::posix::FindHelpFile;
using backends::posix::HelpCandidates;
using backends::posix::LockFolders;
using backends::posix::SoundCandidates;
using backends::posix::TakeInstanceLock;
using backends::posix::TInstanceLock;
using backends::posix::TLockFolder;
using backends::posix::TLockState;
namespace fs = std::filesystem;

struct TLockCase {
  const char* Name;
  std::map<std::string, std::string> Env;
  std::vector<TLockFolder> Expected;
};

void PrintTo(const TLockCase& C, std::ostream* Out) {
  for (const auto& [Name, Value] : C.Env)
    *Out << Name << "=\"" << Value << "\" ";
  *Out << "->";
  for (const TLockFolder& F : C.Expected)
    *Out << " " << F.Path << (F.Runtime ? " (runtime)" : "");
}

class LockFolder : public ::testing::TestWithParam<TLockCase> {};

TEST_P(LockFolder, IsTheRuntimeFolderThenTheConfigurationFolderNeverAShared) {
  const auto& Env = GetParam().Env;
  const auto GetEnv = [&](const std::string& Name) -> std::optional<std::string> {
    auto It = Env.find(Name);
    if (It == Env.end()) return std::nullopt;
    return It->second;
  };
  EXPECT_EQ(LockFolders(GetEnv), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockFolder,
    ::testing::Values(TLockCase{"RuntimeThenConfig",
                                {{"XDG_RUNTIME_DIR", "/run/user/1000/"}, {"XDG_CONFIG_HOME", "/c"}},
                                {{"/run/user/1000", true}, {"/c", false}}},
                      TLockCase{"ConfigUnderHome",
                                {{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"HOME", "/home/u"}},
                                {{"/run/user/1000", true}, {"/home/u/.config", false}}},
                      // A relative or empty folder is none (XDG); TMPDIR is never one.
                      TLockCase{
                          "RelativeRuntimeFolder",
                          {{"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", "/var/tmp"}, {"HOME", "/home/u"}},
                          {{"/home/u/.config", false}}},
                      TLockCase{"EmptyConfigFolder",
                                {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}},
                                {{"/home/u/.config", false}}},
                      TLockCase{"NothingSet", {{"TMPDIR", "/tmp"}}, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The lock on real folders: only a folder no other user may write holds it,
// and only a regular file of this user's, never through a link.
class InstanceLock : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "locktest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
    Runtime = Dir / "runtime";
    Config = Dir / "config";
    fs::create_directory(Runtime);
    fs::permissions(Runtime, fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    std::error_code Error;
    fs::remove_all(Dir, Error);
  }
  TInstanceLock Take() {
    return TakeInstanceLock({{Runtime.string(), true}, {Config.string(), false}}, "tazutest");
  }
  fs::path Dir, Runtime, Config;
};

TEST_F(InstanceLock, IsHeldInThePrivateRuntimeFolderOnce) {
  const TInstanceLock First = Take();
  EXPECT_EQ(First.State, TLockState::Ours) << First.Why;
  EXPECT_EQ(First.Path, (Runtime / "tazutest.lock").string());
  // A second open description of the same file is refused the lock, as another
  // process would be.
  EXPECT_EQ(Take().State, TLockState::HeldElsewhere);
}

TEST_F(InstanceLock, ARuntimeFolderOthersMayWriteGivesWayToTheConfigurationFolder) {
  fs::permissions(Runtime, fs::perms::all, fs::perm_options::replace);
  const TInstanceLock Lock = Take();
  EXPECT_EQ(Lock.State, TLockState::Ours) << Lock.Why;
  EXPECT_EQ(Lock.Path, (Config / "tazutest.lock").string());
  EXPECT_EQ(fs::status(Config).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(InstanceLock, APlantedLinkOrForeignFileRefusesRatherThanRunningUnguarded) {
  fs::create_symlink(Dir / "elsewhere", Runtime / "tazutest.lock");
  TInstanceLock Lock = Take();
  EXPECT_EQ(Lock.State, TLockState::Refused);
  EXPECT_NE(Lock.Why.find("symbolic link"), std::string::npos) << Lock.Why;
  EXPECT_FALSE(fs::exists(Dir / "elsewhere"));

  fs::remove(Runtime / "tazutest.lock");
  std::ofstream(Runtime / "tazutest.lock") << "";
  if (::chown((Runtime / "tazutest.lock").c_str(), 65534, 65534) != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  Lock = Take();
  EXPECT_EQ(Lock.State, TLockState::Refused);
  EXPECT_NE(Lock.Why.find("not a regular file of this user's"), std::string::npos) << Lock.Why;
}

TEST_F(InstanceLock, NoPrivateFolderAtAllRefuses) {
  fs::permissions(Runtime, fs::perms::all, fs::perm_options::replace);
  fs::create_directory(Config);
  fs::permissions(Config, fs::perms::all, fs::perm_options::replace);
  const TInstanceLock Lock = Take();
  EXPECT_EQ(Lock.State, TLockState::Refused);
  EXPECT_NE(Lock.Why.find("other users may write"), std::string::npos) << Lock.Why;
  EXPECT_EQ(TakeInstanceLock({}, "tazutest").State, TLockState::Refused);
}

TEST(SoundFile, IsLookedForInTheCurrentFolderThenBesideTheExecutableThenInTheDataFolder) {
  EXPECT_EQ(SoundCandidates("Tazuclick.wav", "/home/u", "/opt/tazu/bin", "/usr/share/tazuclick"),
            (std::vector<std::string>{"/home/u/Tazuclick.wav", "/opt/tazu/bin/Tazuclick.wav",
                                      "/usr/share/tazuclick/Tazuclick.wav"}));
  EXPECT_EQ(SoundCandidates("Tazuclick.wav", "/", "", "/usr/share/tazuclick"),
            (std::vector<std::string>{"/Tazuclick.wav", "/usr/share/tazuclick/Tazuclick.wav"}));
  EXPECT_EQ(SoundCandidates("/tmp/a.wav", "/home/u", "/bin", "/usr/share"),
            (std::vector<std::string>{"/tmp/a.wav"}));
  EXPECT_TRUE(SoundCandidates("", "/home/u", "/bin", "/usr/share").empty());
}

struct THelpCase {
  const char* Name;
  std::string FileName, ExecutableFolder, DataFolder;
  std::vector<std::string> Expected;
};

void PrintTo(const THelpCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class HelpFile : public ::testing::TestWithParam<THelpCase> {};

TEST_P(HelpFile, IsTheHtmlPageBesideTheExecutableThenInTheDataFolder) {
  const THelpCase& C = GetParam();
  EXPECT_EQ(HelpCandidates(C.FileName, C.ExecutableFolder, C.DataFolder), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFile,
    ::testing::Values(
        THelpCase{"WindowsHelpName",
                  "TazuClk.chm",
                  "/opt/tazu/bin",
                  "/usr/share/tazuclick",
                  {"/opt/tazu/bin/TazuClk.html", "/usr/share/tazuclick/TazuClk.html"}},
        // Never the current folder: a start from another folder finds the same help.
        THelpCase{"RootFolderNoDataFolder", "TazuClk.chm", "/", "", {"/TazuClk.html"}},
        THelpCase{"UnknownExecutable",
                  "TazuClk.CHM",
                  "",
                  "/usr/share/tazuclick",
                  {"/usr/share/tazuclick/TazuClk.html"}},
        THelpCase{
            "OtherNameAsItIs", "guide.html", "/opt/tazu/bin", "", {"/opt/tazu/bin/guide.html"}},
        // Only the name's own extension: a dot in a folder's name is no extension.
        THelpCase{"DotInAFolder", "help.d/TazuClk", "/bin", "", {"/bin/help.d/TazuClk"}},
        THelpCase{"AbsoluteName", "/srv/TazuClk.chm", "/bin", "/usr/share", {"/srv/TazuClk.html"}},
        THelpCase{"NoName", "", "/bin", "/usr/share", {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// On real files: the first regular file is taken, and every place tried is
// told, for the message that says where the help was looked for.
TEST(HelpFileLookup, TakesTheFirstPageThereAndTellsEveryPlaceTried) {
  std::string Pattern = (fs::temp_directory_path() / "helptest.XXXXXX").string();
  ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
  const fs::path Data = Pattern;
  const std::string Beside = ExecutableFolder() + "/TazuClk.html";
  ASSERT_FALSE(fs::exists(Beside)) << Beside;

  std::vector<std::string> Looked;
  EXPECT_EQ(FindHelpFile("TazuClk.chm", Data.string(), Looked), "");
  EXPECT_EQ(Looked, (std::vector<std::string>{Beside, (Data / "TazuClk.html").string()}));

  // A folder of that name is no page.
  fs::create_directory(Data / "TazuClk.html");
  Looked.clear();
  EXPECT_EQ(FindHelpFile("TazuClk.chm", Data.string(), Looked), "");
  fs::remove(Data / "TazuClk.html");

  std::ofstream(Data / "TazuClk.html") << "<html></html>";
  Looked.clear();
  EXPECT_EQ(FindHelpFile("TazuClk.chm", Data.string(), Looked), (Data / "TazuClk.html").string());
  EXPECT_EQ(Looked.size(), 2u);
  fs::remove_all(Data);
}

} // namespace
