// The real Linux program against a hostile settings file under Xvfb: things
// that are no regular file at its path, a file over the size limit, links,
// paths that are not absolute, and kills in the middle of saves (strace
// injects a SIGKILL at a chosen rename, so each kill is deterministic).
#include "Version.h"
#include "XSession.h"

#include "profile/ShiftJis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::TXSession;
using e2e::WaitFor;

constexpr const char* Title = "「たずクリック。」Ver" TAZU_VERSION;
constexpr int ToolbarWidth = 226;
constexpr int Frame = 3;

std::string Section(const char* Name, const std::string& Line) {
  return "[" + profile::Utf8ToAnsi(Name) + "]\r\n" + Line + "\r\n";
}

std::string SettingsText(int X, int Y) {
  return Section("起動時の状態", "ON=0") + Section("クリック開始までの時間", "Timer=5") +
         Section("起動時の縦座標", "YPOS=" + std::to_string(Y)) +
         Section("起動時の横座標", "XPOS=" + std::to_string(X)) +
         Section("追いかけモード", "ON=0") + Section("動作時の音", "ON=1") +
         Section("拡大表示", "ON=1") + Section("バージョン", "Ver=" + profile::Utf8ToAnsi(Title));
}

void Put(const std::string& Path, const std::string& Text) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

std::set<std::string> Listing(const fs::path& Folder) {
  std::set<std::string> Names;
  std::error_code Error;
  for (const auto& E : fs::directory_iterator(Folder, Error))
    Names.insert(E.path().filename().string());
  return Names;
}

bool Found(const std::string& Path) {
  std::error_code Error;
  return fs::exists(fs::symlink_status(Path, Error));
}

std::optional<int> Value(const std::string& Text, const char* Key) {
  std::smatch M;
  if (!std::regex_search(Text, M, std::regex(std::string("\r\n") + Key + "=(-?[0-9]+)\r\n")))
    return std::nullopt;
  return std::stoi(M[1]);
}

class LinuxSettingsFaults : public ::testing::Test {
protected:
  void SetUp() override {
    S = std::make_unique<TXSession>();
    Cwd = S->Folder() + "/cwd";
    fs::create_directory(Cwd);
  }

  void TearDown() override {
    if (App > 0) S->Stop(App);
    for (const std::string& Name : Logs) {
      const std::string Log = e2e::ReadFile(S->Folder() + "/" + Name);
      EXPECT_EQ(Log.find("Sanitizer:"), std::string::npos) << Log;
      EXPECT_EQ(Log.find("runtime error"), std::string::npos) << Log;
    }
    S.reset();
  }

  pid_t Launch(const std::vector<std::string>& Env, const std::vector<std::string>& Before = {}) {
    std::vector<std::string> Argv = Before;
    Argv.push_back(TAZUCLICK);
    Logs.push_back("tazuclick" + std::to_string(Logs.size()) + ".log");
    return App = S->Start(Argv, Logs.back(), Env, Cwd);
  }

  std::string Log() { return e2e::ReadFile(S->Folder() + "/" + Logs.back()); }

  // Windows of the program's title: the toolbar by its width, else a message box.
  std::uintptr_t Toolbar() {
    for (std::uintptr_t W : S->FindWindows(Title))
      if (S->Geometry(W).Width == ToolbarWidth) return W;
    return 0;
  }
  std::uintptr_t Box() {
    for (std::uintptr_t W : S->FindWindows(Title))
      if (S->Geometry(W).Width != ToolbarWidth) return W;
    return 0;
  }

  // Answers the box that the load's failing write shows before the toolbar.
  void AnswerBox() {
    std::uintptr_t B = 0;
    ASSERT_TRUE(WaitFor([&] { return (B = Box()) != 0; }, 20s)) << "no error box\n" << Log();
    S->Xdo({"windowfocus", "--sync", std::to_string(B)});
    S->Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Box() == 0; }, 5s)) << "the box stays";
  }

  void WaitToolbar() {
    ASSERT_TRUE(WaitFor([&] { return Toolbar() != 0; }, 20s)) << "no toolbar\n" << Log();
    Origin = S->Geometry(Toolbar());
  }

  void MoveTo(int X, int Y) {
    S->Xdo({"mousemove", "--sync", std::to_string(X), std::to_string(Y)});
  }

  // Pointer movements over the background: a hit test, and a save, each.
  void HitTests() {
    for (int I = 0; I < 4; ++I)
      MoveTo(Origin.X + Frame + 8 + I, Origin.Y + Frame + 8);
    std::this_thread::sleep_for(500ms);
  }

  // SIGTERM closes the window, whose saves report a failure in a box each;
  // they are answered until the program has ended.
  void EndSession() {
    ASSERT_EQ(::kill(App, SIGTERM), 0);
    std::optional<int> Status;
    WaitFor(
        [&] {
          if (const std::uintptr_t B = Box()) {
            S->Xdo({"windowfocus", "--sync", std::to_string(B)});
            S->Xdo({"key", "Return"});
          }
          return (Status = S->WaitExit(App, 100ms)).has_value();
        },
        20s);
    ASSERT_TRUE(Status.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0) << Log();
    App = -1;
  }

  std::unique_ptr<TXSession> S;
  std::string Cwd;
  pid_t App = -1;
  std::vector<std::string> Logs;
  e2e::TGeometry Origin;
};

struct TFault {
  const char* Name;
  // Sets up the fault; the program's extra environment.
  std::function<std::vector<std::string>(TXSession&)> Make;
  bool Box; // the load's write fails and says so
  // What must hold after the program ended.
  std::function<void(TXSession&)> Check;
};

void PrintTo(const TFault& Fault, std::ostream* Out) {
  *Out << Fault.Name;
}

class LinuxSettingsFault : public LinuxSettingsFaults,
                           public ::testing::WithParamInterface<TFault> {};

TEST_P(LinuxSettingsFault, NeverHangsAndNeverWritesWhereItMustNot) {
  const std::vector<std::string> Env = GetParam().Make(*S);
  Launch(Env);
  if (GetParam().Box) {
    ASSERT_NO_FATAL_FAILURE(AnswerBox());
  }
  ASSERT_NO_FATAL_FAILURE(WaitToolbar());
  HitTests();
  EXPECT_EQ(Box(), 0u) << "a hit test's failing save showed a box again";
  ASSERT_NO_FATAL_FAILURE(EndSession());
  EXPECT_EQ(Listing(Cwd), std::set<std::string>{}) << "written into the current folder";
  GetParam().Check(*S);
}

const std::string Big = SettingsText(100, 120) + std::string(1048576, ';');

INSTANTIATE_TEST_SUITE_P(
    Table, LinuxSettingsFault,
    ::testing::Values(
        TFault{"NamedPipe",
               [](TXSession& S) {
                 fs::create_directories(S.ConfigHome() + "/Tazu");
                 ::mkfifo(S.SettingsPath().c_str(), 0600);
                 return std::vector<std::string>{};
               },
               true,
               [](TXSession& S) {
                 EXPECT_TRUE(fs::is_fifo(S.SettingsPath()));
                 EXPECT_EQ(Listing(S.ConfigHome() + "/Tazu"),
                           std::set<std::string>{"TazuClick.ini"});
               }},
        TFault{"Folder",
               [](TXSession& S) {
                 fs::create_directories(S.SettingsPath());
                 return std::vector<std::string>{};
               },
               true,
               [](TXSession& S) {
                 EXPECT_TRUE(fs::is_directory(S.SettingsPath()));
                 EXPECT_TRUE(fs::is_empty(S.SettingsPath()));
               }},
        TFault{"OverTheSizeLimit",
               [](TXSession& S) {
                 Put(S.SettingsPath(), Big);
                 return std::vector<std::string>{};
               },
               true,
               [](TXSession& S) {
                 EXPECT_TRUE(e2e::ReadFile(S.SettingsPath()) == Big) << "the file was changed";
                 EXPECT_EQ(Listing(S.ConfigHome() + "/Tazu"),
                           std::set<std::string>{"TazuClick.ini"});
               }},
        TFault{"DanglingLink",
               [](TXSession& S) {
                 fs::create_directories(S.ConfigHome() + "/Tazu");
                 fs::create_directories(S.Folder() + "/dotfiles");
                 fs::create_symlink(S.Folder() + "/dotfiles/tazu.ini", S.SettingsPath());
                 return std::vector<std::string>{};
               },
               false,
               [](TXSession& S) {
                 ASSERT_TRUE(fs::is_symlink(S.SettingsPath()));
                 EXPECT_EQ(fs::read_symlink(S.SettingsPath()), S.Folder() + "/dotfiles/tazu.ini");
                 const std::string Text = e2e::ReadFile(S.Folder() + "/dotfiles/tazu.ini");
                 EXPECT_NE(Text.find("Ver="), std::string::npos) << Text;
                 EXPECT_EQ(Listing(S.Folder() + "/dotfiles"), std::set<std::string>{"tazu.ini"});
               }},
        TFault{"LinkIntoAMissingFolder",
               [](TXSession& S) {
                 fs::create_directories(S.ConfigHome() + "/Tazu");
                 fs::create_symlink(S.Folder() + "/unmounted/tazu.ini", S.SettingsPath());
                 return std::vector<std::string>{};
               },
               true,
               [](TXSession& S) {
                 ASSERT_TRUE(fs::is_symlink(S.SettingsPath()));
                 EXPECT_EQ(fs::read_symlink(S.SettingsPath()), S.Folder() + "/unmounted/tazu.ini");
                 EXPECT_FALSE(Found(S.Folder() + "/unmounted"));
               }},
        TFault{"NoVariable",
               [](TXSession&) {
                 return std::vector<std::string>{"APPDATA", "XDG_CONFIG_HOME", "HOME"};
               },
               true, [](TXSession& S) { EXPECT_FALSE(Found(S.ConfigHome() + "/Tazu")); }},
        TFault{"WindowsStyleAppData",
               [](TXSession&) {
                 return std::vector<std::string>{"APPDATA=C:\\Users\\me\\AppData\\Roaming"};
               },
               true, [](TXSession& S) { EXPECT_FALSE(Found(S.ConfigHome() + "/Tazu")); }},
        TFault{"PathTooLong",
               [](TXSession& S) {
                 // The user's real file, which a path of 260 bytes or more cannot name.
                 const std::string Long = S.Folder() + "/" + std::string(240, 'c');
                 Put(Long + "/Tazu/TazuClick.ini", SettingsText(100, 120));
                 return std::vector<std::string>{"XDG_CONFIG_HOME=" + Long};
               },
               true,
               [](TXSession& S) {
                 const std::string Long = S.Folder() + "/" + std::string(240, 'c');
                 EXPECT_EQ(e2e::ReadFile(Long + "/Tazu/TazuClick.ini"), SettingsText(100, 120));
                 EXPECT_EQ(Listing(Long + "/Tazu"), std::set<std::string>{"TazuClick.ini"});
               }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every kill falls on the rename that would put a save in place. What is left
// is always a whole file from one save, holding a position the toolbar had
// (it is dragged along a diagonal, so X - Y never changes), with at most the
// one temporary file beside it, which the next start removes.
TEST_F(LinuxSettingsFaults, KilledSavesLeaveAPositionTheToolbarHadAndNoPileOfFiles) {
  ASSERT_EQ(std::system("strace -V >/dev/null 2>&1"), 0) << "strace is needed (scripts/test)";
  const int X0 = 100, Y0 = 120;
  Put(S->SettingsPath(), SettingsText(X0, Y0));
  const fs::path Folder = S->ConfigHome() + "/Tazu";
  std::optional<int> Status;
  auto Killed = [&] {
    if (!Status) Status = S->WaitExit(App, 0ms);
    return Status.has_value();
  };
  for (int Round = 0; Round < 6; ++Round) {
    Status.reset();
    const int When = 1 + Round % 3;
    // Saves run on the main thread, the only one traced: with -f strace would
    // also wait for helpers that outlive the program (a session bus). The
    // leak checker cannot attach to a traced process.
    Launch({"LSAN_OPTIONS=detect_leaks=0"},
           {"strace", "-qq", "-o", "/dev/null", "-e", "trace=rename", "-e",
            "inject=rename:signal=SIGKILL:when=" + std::to_string(When)});
    ASSERT_NO_FATAL_FAILURE(WaitToolbar());
    // What the previous round's kill left is gone once the program runs.
    EXPECT_EQ(Listing(Folder), std::set<std::string>{"TazuClick.ini"}) << "round " << Round;
    const std::string Before = e2e::ReadFile(S->SettingsPath());
    ASSERT_EQ(Value(Before, "XPOS"), Origin.X) << "started where the file says";
    ASSERT_EQ(Value(Before, "YPOS"), Origin.Y);

    // Drags by the background along the diagonal, each ending in a save
    // when the button is released, until the kill.
    for (int Drag = 0; Drag < 8 && !Killed(); ++Drag) {
      // A start off the previous drag's end: --sync waits for a movement.
      const e2e::TGeometry G = S->Geometry(Toolbar());
      const int PX = G.X + Frame + 8 + Drag, PY = G.Y + Frame + 8 + Drag;
      MoveTo(PX, PY);
      S->Xdo({"mousedown", "1"});
      for (int Step = 1; Step <= 3; ++Step)
        MoveTo(PX + 4 * Step, PY + 4 * Step);
      S->Xdo({"mouseup", "1"});
      std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(WaitFor([&] { return Killed(); }, 10s))
        << "the injected kill never came, round " << Round;
    App = -1;

    const std::string After = e2e::ReadFile(S->SettingsPath());
    const auto X = Value(After, "XPOS"), Y = Value(After, "YPOS");
    ASSERT_TRUE(X && Y) << After;
    EXPECT_EQ(*X - *Y, X0 - Y0) << "a position the toolbar never had: " << *X << "," << *Y;
    EXPECT_GE(*X, X0);
    for (const char* Key : {"ON=0", "Timer=5", "Ver="})
      EXPECT_NE(After.find(Key), std::string::npos) << Key << " lost in\n" << After;
    // The killed save's whole new text waits under the one temporary name.
    EXPECT_EQ(Listing(Folder), (std::set<std::string>{"TazuClick.ini", "TazuClick.ini.tmp"}));
  }

  Launch({});
  ASSERT_NO_FATAL_FAILURE(WaitToolbar());
  EXPECT_EQ(Listing(Folder), std::set<std::string>{"TazuClick.ini"});
  ASSERT_NO_FATAL_FAILURE(EndSession());
}

} // namespace
