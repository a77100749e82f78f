// Start at login on Linux: where the entry goes, what it says, and that
// making or removing it touches nothing else.
#include "backends/posix/Autostart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace backends::posix;
namespace fs = std::filesystem;

TEST(AutostartFolder, FollowsTheBaseDirectoryRules) {
  const struct {
    std::map<std::string, std::string> Env;
    std::string Expected;
  } Cases[] = {
      {{{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}, "/c/autostart"},
      {{{"XDG_CONFIG_HOME", "/c//"}}, "/c/autostart"},
      // A relative value is to be ignored.
      {{{"XDG_CONFIG_HOME", "c"}, {"HOME", "/h"}}, "/h/.config/autostart"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h/"}}, "/h/.config/autostart"},
      {{{"HOME", "h"}}, ""},
      {{}, ""},
  };
  for (const auto& C : Cases) {
    const TGetEnv Env = [&](const std::string& Name) -> std::optional<std::string> {
      const auto It = C.Env.find(Name);
      return It == C.Env.end() ? std::nullopt : std::optional(It->second);
    };
    EXPECT_EQ(AutostartFolder(Env), C.Expected);
  }
}

TEST(AutostartCommand, IsTheInstalledCommandOnlyForTheInstalledFile) {
  EXPECT_EQ(AutostartCommand("/usr/bin/tazuclick", "/usr/bin/tazuclick"), "tazuclick");
  EXPECT_EQ(AutostartCommand("/home/u/build/tazuclick", "/usr/bin/tazuclick"),
            "/home/u/build/tazuclick");
  EXPECT_EQ(AutostartCommand("/opt/t/tazuclick", ""), "/opt/t/tazuclick");
}

std::string ExecLine(const std::string& Text) {
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);)
    if (Line.starts_with("Exec=")) return Line.substr(5);
  return {};
}

TEST(AutostartEntryText, QuotesAndEscapesTheCommandAsDesktopEntriesWant) {
  const struct {
    std::string Command, Exec;
  } Cases[] = {
      {"tazuclick", "tazuclick"},
      {"/usr/local/bin/tazuclick", "/usr/local/bin/tazuclick"},
      {"/home/a b/tazuclick", "\"/home/a b/tazuclick\""},
      // Inside quotes " ` $ \ take a backslash; then a value doubles each backslash.
      {"/x/$y/t", "\"/x/\\\\$y/t\""},
      {"/x/a\\b", "\"/x/a\\\\\\\\b\""},
      {"/x/\"q\"", "\"/x/\\\\\"q\\\\\"\""},
      // A percent sign would start a field code.
      {"/x/50%/t", "/x/50%%/t"},
      {"/ホーム/たず/tazuclick", "/ホーム/たず/tazuclick"},
  };
  for (const auto& C : Cases) {
    const auto Text = AutostartEntryText(C.Command);
    ASSERT_TRUE(Text) << C.Command;
    EXPECT_EQ(ExecLine(*Text), C.Exec) << C.Command;
    EXPECT_TRUE(Text->starts_with("[Desktop Entry]\nType=Application\n"));
  }
  for (const std::string& Bad :
       {std::string(""), std::string("/x/\xff/t"), std::string("/x/\xc0\xaf"),
        std::string("/x/a\nb"), std::string("/x/\x7f")})
    EXPECT_FALSE(AutostartEntryText(Bad)) << Bad;
}

class AutostartFiles : public ::testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() /
           ("tazu-autostart-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    fs::create_directories(Root);
  }
  void TearDown() override { fs::remove_all(Root); }

  static void Write(const fs::path& P, const std::string& Text) {
    std::ofstream(P, std::ios::binary) << Text;
  }
  static std::string Read(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  static std::vector<std::string> Names(const fs::path& Folder) {
    std::vector<std::string> Out;
    for (const auto& E : fs::directory_iterator(Folder))
      Out.push_back(E.path().filename().string());
    std::sort(Out.begin(), Out.end());
    return Out;
  }

  fs::path Root;
};

TEST_F(AutostartFiles, AreMadeWithMissingFoldersAndRemovedAloneLeavingOthers) {
  // A fresh account: not even the configuration folder exists.
  const fs::path Config = Root / "config", Folder = Config / "autostart";
  const std::string Text = *AutostartEntryText("/opt/t/tazuclick");
  EXPECT_FALSE(AutostartEntryIn(Folder.string()));
  WriteAutostartEntry(Folder.string(), Text);
  EXPECT_TRUE(AutostartEntryIn(Folder.string()));
  EXPECT_EQ(Read(Folder / AutostartFileName), Text);
  struct stat St;
  ASSERT_EQ(::stat(Config.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((Folder / AutostartFileName).c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0644u);

  // Made again over the old one, and removed, others staying.
  Write(Folder / "other.desktop", "[Desktop Entry]\n");
  WriteAutostartEntry(Folder.string(), Text);
  EXPECT_EQ(Names(Folder), (std::vector<std::string>{"other.desktop", AutostartFileName}));
  RemoveAutostartEntry(Folder.string());
  EXPECT_FALSE(AutostartEntryIn(Folder.string()));
  EXPECT_EQ(Names(Folder), std::vector<std::string>{"other.desktop"});
  // Gone already: nothing to do, and no error.
  EXPECT_NO_THROW(RemoveAutostartEntry(Folder.string()));
}

TEST_F(AutostartFiles, AnEntryTheUserTurnedOffDoesNotCount) {
  const struct {
    const char* Text;
    bool Counts;
  } Cases[] = {
      {"[Desktop Entry]\nExec=tazuclick\n", true},
      {"[Desktop Entry]\nHidden=true\n", false},
      {"[Desktop Entry]\r\nHidden = true\r\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nHidden=false\n", true},
      // Only the entry's own group says so.
      {"[Desktop Entry]\nExec=tazuclick\n[Desktop Action A]\nHidden=true\n", true},
  };
  for (const auto& C : Cases) {
    Write(Root / AutostartFileName, C.Text);
    EXPECT_EQ(AutostartEntryIn(Root.string()), C.Counts) << C.Text;
  }
  fs::remove(Root / AutostartFileName);
  fs::create_directory(Root / AutostartFileName);
  EXPECT_FALSE(AutostartEntryIn(Root.string()));
}

TEST_F(AutostartFiles, FailuresSayWhereAndLeaveNothingMade) {
  const std::string Text = *AutostartEntryText("/opt/t/tazuclick");
  // A file stands where the configuration folder should be.
  Write(Root / "config", "");
  try {
    WriteAutostartEntry((Root / "config" / "autostart").string(), Text);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find((Root / "config").string()), std::string::npos)
        << E.what();
  }
  EXPECT_EQ(Names(Root), std::vector<std::string>{"config"});

  // A folder of our entry's name cannot be replaced: the copy written aside goes again.
  const fs::path Folder = Root / "autostart";
  fs::create_directories(Folder / AutostartFileName / "inside");
  EXPECT_THROW(WriteAutostartEntry(Folder.string(), Text), std::runtime_error);
  EXPECT_EQ(Names(Folder), std::vector<std::string>{AutostartFileName});
  EXPECT_THROW(RemoveAutostartEntry(Folder.string()), std::runtime_error);
  EXPECT_THROW(WriteAutostartEntry("", Text), std::runtime_error);
}

} // namespace
